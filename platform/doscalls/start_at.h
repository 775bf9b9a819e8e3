// Starting a program found in a directory descriptor: the program started
// is the one that was checked, whatever happens to the paths that lead to
// it meanwhile. The new process is a session of its own with default signal
// handling, an empty signal mask, its standard streams on /dev/null and no
// other descriptor, and its host path as its name.
//
// Just before the start the child looks again: the name in the checked
// directory must still be the checked file (device and inode). A program
// the kernel loads itself is then started by that name in that directory
// (execveat), so no path outside it can lead elsewhere; what remains open
// is the instant between the look and the kernel's lookup of the one name,
// which only a writer of that directory can use. A script ("#!") has to be
// started by its host path, since its interpreter opens it by the name it
// is given: it starts only if that path still leads to the checked
// directory and the checked file, and the window is that instant plus the
// interpreter's own open of the path, which is the kernel's and the
// interpreter's business.
#pragma once

#include <sys/types.h>

namespace pm {

struct StartRequest {
    int dir_fd = -1;                  // the checked directory
    const char* name = nullptr;       // the program's name in it
    const char* host_dir = nullptr;   // the directory's host path
    const char* host_path = nullptr;  // the program's host path (host_dir/name)
    bool follow_link = false;         // the name was a link to a file when checked
    dev_t dev = 0;                    // the checked file
    ino_t ino = 0;
    char* const* argv = nullptr;
    char* const* envp = nullptr;
};

// Starts the program without waiting for it. Answers its process id, or -1
// with the reason (an errno value) in err: ENOENT when the file is no
// longer the one checked.
pid_t start_at(const StartRequest& request, int& err);

}  // namespace pm
