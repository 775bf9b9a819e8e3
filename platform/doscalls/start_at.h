// Starting a program by its name in a directory descriptor: the directory
// that was checked is the one the program comes from, whatever happens to
// the paths that lead to it meanwhile. The new process is a session of its
// own with default signal handling, an empty signal mask and its standard
// streams on /dev/null. A program the kernel loads itself inherits no other
// descriptor; a script ("#!") is handed to its interpreter as
// /dev/fd/3/NAME, so its directory stays open there as descriptor 3.
#pragma once

#include <sys/types.h>

namespace pm {

struct StartRequest {
    int dir_fd = -1;             // the checked directory
    const char* name = nullptr;  // the program's name in it
    bool follow_link = false;    // the name was a link to a file when checked
    char* const* argv = nullptr;
    char* const* envp = nullptr;
};

// Starts the program without waiting for it. Answers its process id, or -1
// with the reason (an errno value) in err.
pid_t start_at(const StartRequest& request, int& err);

}  // namespace pm
