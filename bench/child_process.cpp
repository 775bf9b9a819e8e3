/*
 * Spawns one program with its standard output redirected, then reaps it. The file actions are
 * built first, the child is started from them, the pipe is drained if output is wanted, and the
 * child is waited for last.
 */
#include "child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace bench {

int run_child(const std::vector<std::string>& args, std::string* out, long* maxrss_kb) {
    std::vector<std::string> a = args;
    std::vector<char*> argv;
    for (auto& s : a)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    int pipefd[2] = {-1, -1};
    if (out) {
        if (::pipe(pipefd) != 0)
            return -1;
        posix_spawn_file_actions_adddup2(&fa, pipefd[1], 1);
        posix_spawn_file_actions_addclose(&fa, pipefd[0]);
    } else {
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid;
    const int err = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // The parent's copy of the write end must go, or the read below never sees end of file.
    if (out)
        ::close(pipefd[1]);
    if (err != 0) {
        if (out)
            ::close(pipefd[0]);
        return -1;
    }
    if (out) {
        char buf[65536];
        ssize_t n;
        // Draining comes before wait4: a child with more output than the pipe holds would block
        // and never exit.
        while ((n = ::read(pipefd[0], buf, sizeof buf)) > 0)
            out->append(buf, std::size_t(n));
        ::close(pipefd[0]);
    }
    int st = 0;
    struct rusage ru {};
    ::wait4(pid, &st, 0, &ru);
    if (maxrss_kb)
        *maxrss_kb = ru.ru_maxrss;
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

}  // namespace bench
