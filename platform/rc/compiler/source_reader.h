// The front of the resource compiler: reads RC source with its #include,
// #define, #undef and conditional directives, and lexes what remains into
// tokens. Included headers (.h) contribute only their directives, so the
// platform's C headers and the program's identifier header can be read for
// their #defines alone. A <file> that no include directory holds is a system
// header and is skipped; a "file" that cannot be found is an error.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rc/compiler/token.h"

namespace pm::rc {

struct Macro {
    bool function_like = false;
    std::vector<std::string> params;
    std::vector<Token> body;
};

using MacroTable = std::map<std::string, Macro, std::less<>>;

// Lexes one logical line (comments already removed) onto out.
void lex_line(std::string_view line, const std::shared_ptr<const std::string>& file, int line_no,
              std::vector<Token>& out);

class SourceReader {
  public:
    explicit SourceReader(std::vector<std::filesystem::path> include_dirs);

    // The tokens of the file's statements, after every directive has run.
    // Throws CompileError.
    std::vector<Token> read(const std::filesystem::path& file);
    // The same for source text given whole, read as the file `name` (what
    // it includes is read from the files).
    std::vector<Token> read_text(const std::filesystem::path& name, const std::string& text);

    const MacroTable& macros() const { return macros_; }
    // Every file read so far, the input first: what the output depends on.
    const std::vector<std::filesystem::path>& files() const { return files_; }

  private:
    void read_file(const std::filesystem::path& file, bool header_only, std::vector<Token>& out,
                   int depth);
    void read_source(const std::filesystem::path& file, const std::string& text, bool header_only,
                     std::vector<Token>& out, int depth);
    std::filesystem::path resolve(const Token& at, std::string_view name, bool quoted,
                                  const std::filesystem::path& from) const;

    std::vector<std::filesystem::path> include_dirs_;
    MacroTable macros_;
    std::vector<std::filesystem::path> files_;
};

// The whole of a file, or std::nullopt when it cannot be read.
std::optional<std::string> read_text_file(const std::filesystem::path& file);

}  // namespace pm::rc
