/*
 * Answers a help or version request from the process's own arguments, read back from /proc instead
 * of being passed in. The raw bytes are split at their NULs, searched for a request, and the
 * matching text goes to standard output. answer_command_line returns only when nothing was
 * requested; otherwise it exits, with 1 if writing failed.
 */
#include "usage/command_line.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "usage/usage_text.h"

namespace pm {

// The first match wins: "--version -h" asks for the version.
CommandLineRequest command_line_request(const std::vector<std::string>& args) {
    for (const std::string& a : args) {
        if (a == "--")
            break;
        if (a == "--help" || a == "-h")
            return CommandLineRequest::Help;
        if (a == "--version")
            return CommandLineRequest::Version;
    }
    return CommandLineRequest::None;
}

std::vector<std::string> split_command_line(std::string_view raw) {
    std::vector<std::string> args;
    // The first piece, the program's name, is dropped: "prog\0-h\0" gives just "-h". An empty
    // argument between two NULs is kept.
    bool name = true;
    while (!raw.empty()) {
        const std::size_t end = raw.find('\0');
        const std::string_view arg = raw.substr(0, end);
        if (!name)
            args.emplace_back(arg);
        name = false;
        // Without this, npos + 1 would wrap to 0 and the loop would never end.
        if (end == std::string_view::npos)
            break;
        raw.remove_prefix(end + 1);
    }
    return args;
}

std::vector<std::string> own_arguments() {
    const int fd = ::open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    std::string raw;
    char buf[4096];
    while (true) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        raw.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return split_command_line(raw);
}

bool write_text(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void answer_command_line() {
    const CommandLineRequest request = command_line_request(own_arguments());
    if (request == CommandLineRequest::None)
        return;
    const std::string_view text = request == CommandLineRequest::Help ? kHelpText : kVersionText;
    if (!write_text(STDOUT_FILENO, text)) {
        // errno still holds the failed write's error, since write_text returns straight after it.
        std::fprintf(stderr, "trovik: cannot write the %s: %s\n",
                     request == CommandLineRequest::Help ? "help" : "version",
                     std::strerror(errno));
        std::exit(1);
    }
    std::exit(0);
}

}  // namespace pm
