// Running a piece of a test in a child process: for what ends the process
// (a start-up that refuses its environment) or changes it for good (the
// environment, the locale, limits). The child writes what it has to say to
// a pipe; the parent reads it to the end and waits for the child.
#pragma once

#include <functional>
#include <string>

namespace pm::test {

struct ChildOutcome {
    bool exited = false;  // ended by exit, not by a signal
    int status = -1;      // its exit status, when it exited
    std::string text;     // everything written to the pipe
    bool succeeded() const { return exited && status == 0; }
};

// Forks; the child runs body with the pipe's write end (dup2 it onto 2 to
// take standard error) and exits with status 0 if body returns. A platform
// the test used is best reset first, so that no thread of it crosses the
// fork. Answers a status of -1 and no text when there was no child.
ChildOutcome in_child_process(const std::function<void(int fd)>& body);

}  // namespace pm::test
