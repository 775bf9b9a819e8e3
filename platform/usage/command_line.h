// The program's command line, answered by the platform at start-up, before
// anything else starts: `--help` (or `-h`) and `--version` print their text on
// standard output and end the program; every other argument is ignored, as the
// program ignores its command line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pm {

enum class CommandLineRequest { None, Help, Version };

// What the arguments (without the program's name) ask for: the first of
// --help (or -h) and --version, up to a "--" that ends the options.
CommandLineRequest command_line_request(const std::vector<std::string>& args);

// The arguments of a command line as the kernel keeps it: each one ended by
// a NUL byte. The program's name (the first) is left out.
std::vector<std::string> split_command_line(std::string_view raw);

// This process's arguments, read from /proc/self/cmdline; none when that
// cannot be read.
std::vector<std::string> own_arguments();

// Writes all of text to the descriptor; false (errno set) on failure.
bool write_text(int fd, std::string_view text);

// Answers --help or --version, if asked, and exits: status 0, or 1 with a
// message on standard error when standard output cannot take the text.
// Returns when neither was asked for.
void answer_command_line();

}  // namespace pm
