// Tokens of RC source, module definitions and the headers they include, and
// the error every stage of the resource compiler reports: a file, a line and
// what is wrong there.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace pm::rc {

struct Token {
    enum class Kind { identifier, number, string, punct, end };
    Kind kind = Kind::end;
    std::string text;  // strings: the decoded contents; others: as written
    std::shared_ptr<const std::string> file;
    int line = 0;
    bool glued = false;               // no blank between this and the token before
    std::vector<std::string> hidden;  // macros not to expand again (their own output)

    bool is(std::string_view punct) const { return kind == Kind::punct && text == punct; }
    bool is_word(std::string_view word) const { return kind == Kind::identifier && text == word; }
};

class CompileError : public std::runtime_error {
  public:
    CompileError(std::string file, int line, const std::string& message)
        : std::runtime_error(message), file_(std::move(file)), line_(line) {}
    CompileError(const Token& at, const std::string& message)
        : CompileError(at.file ? *at.file : std::string("<input>"), at.line, message) {}

    const std::string& file() const { return file_; }
    int line() const { return line_; }
    // "file:line: error: message", the form compilers print, on one line of
    // printable ASCII: any other byte from the source (a control character,
    // a byte of a character beyond ASCII, valid or not) is shown as \xNN
    // rather than sent to the terminal.
    std::string formatted() const {
        const std::string raw = file_ + ":" + std::to_string(line_) + ": error: " + what();
        std::string out;
        for (unsigned char c : raw) {
            if (c < 0x20 || c >= 0x7F) {
                static constexpr char kHex[] = "0123456789abcdef";
                out += "\\x";
                out += kHex[c >> 4];
                out += kHex[c & 15];
            } else {
                out += static_cast<char>(c);
            }
        }
        return out;
    }

  private:
    std::string file_;
    int line_;
};

}  // namespace pm::rc
