/*
 * Turns RC source and its includes into one flat list of tokens plus a macro table. Each source is
 * read whole, stripped of comments, joined into logical lines and handled line by line: directives
 * act on the macro table, the stack of conditionals or the include recursion, and other active
 * lines are lexed onto the shared output. Headers give macros only, so the C declarations in them
 * are not taken for RC statements. Macros in ordinary lines are left unexpanded; only conditions
 * are evaluated here, with the table as it is at that line.
 */
#include "rc/compiler/source_reader.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include "rc/compiler/expression.h"
#include "rc/compiler/token_stream.h"

namespace pm::rc {

namespace {

// The first source has depth 0. A header that includes itself without a guard ends in an error at
// this limit, not in a stack overflow.
constexpr int kMaxIncludeDepth = 32;

bool ident_start(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool ident_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Replaces comments by blanks, keeping every newline (and so every line
// number). Quoted texts are kept whole; a text ends at the end of its line
// at the latest, where the lexer reports it.
std::string strip_comments(std::string_view src) {
    std::string out;
    out.reserve(src.size());
    enum { code, text, line_comment, block_comment } state = code;
    for (std::size_t i = 0; i < src.size(); ++i) {
        const char c = src[i];
        const char n = i + 1 < src.size() ? src[i + 1] : '\0';
        switch (state) {
            case code:
                if (c == '"') {
                    state = text;
                } else if (c == '/' && n == '/') {
                    state = line_comment;
                    out += "  ";
                    ++i;
                    continue;
                } else if (c == '/' && n == '*') {
                    state = block_comment;
                    out += "  ";
                    ++i;
                    continue;
                }
                out += c;
                break;
            case text:
                // An escaped pair is copied at once so that \" does not end the text. A backslash
                // before a newline is not paired, as the newline must still reach the test below.
                if (c == '\\' && n != '\n' && n != '\0') {
                    out += c;
                    out += n;
                    ++i;
                    continue;
                }
                if (c == '"' || c == '\n')
                    state = code;
                out += c;
                break;
            case line_comment:
                if (c == '\n') {
                    state = code;
                    out += c;
                } else {
                    out += ' ';
                }
                break;
            case block_comment:
                if (c == '*' && n == '/') {
                    state = code;
                    out += "  ";
                    ++i;
                } else {
                    out += c == '\n' ? '\n' : ' ';
                }
                break;
        }
    }
    return out;
}

struct Line {
    int number;
    std::string text;
};

// Physical lines joined at a trailing backslash; each keeps the number of
// its first physical line.
std::vector<Line> logical_lines(const std::string& src) {
    std::vector<Line> lines;
    std::istringstream in(src);
    std::string phys;
    int number = 0;
    bool continued = false;
    while (std::getline(in, phys)) {
        ++number;
        // The CR goes first, since it would hide a trailing backslash in a file with CR LF line
        // ends.
        if (!phys.empty() && phys.back() == '\r')
            phys.pop_back();
        const bool cont = !phys.empty() && phys.back() == '\\';
        if (cont)
            phys.pop_back();
        if (continued) {
            lines.back().text += phys;
        } else {
            lines.push_back({number, phys});
        }
        continued = cont;
    }
    return lines;
}

// Goes by the extension in any case, so RES.H counts. The answer decides whether ordinary lines
// are dropped.
bool header_file(const std::filesystem::path& p) {
    std::string ext = p.extension().string();
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".h" || ext == ".hpp";
}

// One open #if with its branches. active already takes the surrounding conditionals into account,
// so the innermost entry alone tells whether a line counts.
struct Conditional {
    // Whether the lines around the #if count; if not, none of its branches may.
    bool parent_active;
    bool active;
    // Set once a branch was chosen; later #elif and #else branches are then skipped.
    bool taken;
    bool seen_else;
    int line;
};

}  // namespace

std::optional<std::string> read_text_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    // in is tested, not ss: inserting an empty file sets failbit on ss, yet an empty file is a
    // valid text.
    if (in.bad())
        return std::nullopt;
    return ss.str();
}

// Appends the tokens of one logical line to out, without macro expansion. The tokens share
// ownership of the file name, so it stays valid after the reader is gone. A token is glued when no
// blank stands between it and the one before it on the line; the first never is.
void lex_line(std::string_view s, const std::shared_ptr<const std::string>& file, int line_no,
              std::vector<Token>& out) {
    bool glued = false;
    std::size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            glued = false;
            continue;
        }
        Token t;
        t.file = file;
        t.line = line_no;
        t.glued = glued;
        if (ident_start(c) || std::isdigit(static_cast<unsigned char>(c))) {
            t.kind = ident_start(c) ? Token::Kind::identifier : Token::Kind::number;
            const std::size_t start = i;
            // A number takes letters and underscores too, so 0x80000000UL is one token; whether it
            // is a valid number is not judged here.
            while (i < s.size() && ident_char(s[i]))
                ++i;
            t.text = std::string(s.substr(start, i - start));
        } else if (c == '"') {
            t.kind = Token::Kind::string;
            ++i;
            for (;;) {
                if (i >= s.size())
                    throw CompileError(t, "unterminated text");
                const char d = s[i];
                if (d == '"') {
                    // A doubled quote inside a text is one quote: "a""b" gives a"b.
                    if (i + 1 < s.size() && s[i + 1] == '"') {
                        t.text += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                if (d == '\\' && i + 1 < s.size()) {
                    const char e = s[i + 1];
                    i += 2;
                    switch (e) {
                        case '"':
                            t.text += '"';
                            break;
                        case '\\':
                            t.text += '\\';
                            break;
                        case 'n':
                            t.text += '\n';
                            break;
                        case 't':
                            t.text += '\t';
                            break;
                        case 'a':
                            t.text += '\a';
                            break;
                        default:
                            if (e >= '0' && e <= '7') {
                                // Up to three octal digits count: \101 gives 1, then 8, then 65,
                                // the letter A. \0 is refused, and so is \777, as 511 does not fit
                                // a byte.
                                unsigned v = static_cast<unsigned>(e - '0');
                                for (int k = 0; k < 2 && i < s.size() && s[i] >= '0' && s[i] <= '7';
                                     ++k) {
                                    v = v * 8 + static_cast<unsigned>(s[i++] - '0');
                                }
                                if (v == 0 || v > 0xFF)
                                    throw CompileError(t, "bad octal escape in a text");
                                t.text += static_cast<char>(v);
                            } else {
                                // An unknown escape keeps its backslash: \d stays two characters.
                                t.text += '\\';
                                t.text += e;
                            }
                    }
                    continue;
                }
                t.text += d;
                ++i;
            }
        } else {
            t.kind = Token::Kind::punct;
            static constexpr std::string_view kTwo[] = {
                "<<", ">>", "<=", ">=", "==", "!=", "&&", "||"};
            // A two-character operator wins over its first character, so << is one token while < <
            // is two. i then moves by the length chosen.
            t.text = std::string(1, c);
            for (std::string_view op : kTwo) {
                if (s.substr(i, 2) == op)
                    t.text = std::string(op);
            }
            i += t.text.size();
        }
        out.push_back(std::move(t));
        glued = true;
    }
}

SourceReader::SourceReader(std::vector<std::filesystem::path> include_dirs)
    : include_dirs_(std::move(include_dirs)) {
    // Lets a header tell the resource compiler from a C compiler.
    macros_["RC_INVOKED"] = Macro{};
}

std::vector<Token> SourceReader::read(const std::filesystem::path& file) {
    std::vector<Token> out;
    read_file(file, header_file(file), out, 0);
    return out;
}

std::vector<Token> SourceReader::read_text(const std::filesystem::path& name,
                                           const std::string& text) {
    std::vector<Token> out;
    read_source(name, text, header_file(name), out, 0);
    return out;
}

std::filesystem::path SourceReader::resolve(const Token& at, std::string_view name, bool quoted,
                                            const std::filesystem::path& from) const {
    // A name the host cannot look up (too long, say) is a file not found.
    const auto is_file = [](const std::filesystem::path& p) {
        std::error_code ec;
        return std::filesystem::is_regular_file(p, ec);
    };
    const std::filesystem::path rel(name);
    if (rel.is_absolute()) {
        if (is_file(rel))
            return rel;
    } else {
        if (quoted) {
            auto p = from.parent_path() / rel;
            if (is_file(p))
                return p;
        }
        for (const auto& dir : include_dirs_) {
            auto p = dir / rel;
            if (is_file(p))
                return p;
        }
    }
    if (!quoted)
        return {};
    throw CompileError(at, "cannot find include file '" + std::string(name) + "'");
}

void SourceReader::read_file(const std::filesystem::path& file, bool header_only,
                             std::vector<Token>& out, int depth) {
    const auto text = read_text_file(file);
    if (!text)
        throw CompileError(file.string(), 0, "cannot read the file");
    read_source(file, *text, header_only, out, depth);
}

void SourceReader::read_source(const std::filesystem::path& file, const std::string& text,
                               bool header_only, std::vector<Token>& out, int depth) {
    auto name = std::make_shared<const std::string>(file.string());
    files_.push_back(file);

    // The stack belongs to this one source, so an #if must be closed in the source that opened it.
    std::vector<Conditional> conds;
    auto active = [&] { return conds.empty() || conds.back().active; };

    for (const Line& line : logical_lines(strip_comments(text))) {
        std::size_t first = line.text.find_first_not_of(" \t\f\v");
        if (first == std::string::npos)
            continue;
        if (line.text[first] != '#') {
            // Ordinary lines of a header are not even lexed, so C code there cannot raise a fault
            // such as an unterminated text.
            if (active() && !header_only)
                lex_line(line.text, name, line.number, out);
            continue;
        }
        // A directive: "#", a name, its arguments.
        std::string_view rest = std::string_view(line.text).substr(first + 1);
        std::size_t k = rest.find_first_not_of(" \t");
        rest = k == std::string_view::npos ? std::string_view{} : rest.substr(k);
        std::size_t n = 0;
        while (n < rest.size() && ident_char(rest[n]))
            ++n;
        const std::string dir(rest.substr(0, n));
        std::string_view args = rest.substr(n);
        Token at;
        at.file = name;
        at.line = line.number;

        auto arg_tokens = [&] {
            std::vector<Token> toks;
            lex_line(args, name, line.number, toks);
            return toks;
        };
        auto one_name = [&](const char* what) {
            auto toks = arg_tokens();
            if (toks.size() != 1 || toks[0].kind != Token::Kind::identifier)
                throw CompileError(at, std::string("#") + what + " needs one name");
            return toks[0].text;
        };
        auto condition = [&] {
            auto toks = arg_tokens();
            if (toks.empty())
                throw CompileError(at, "#" + dir + " needs a condition");
            TokenStream ts(toks, macros_);
            const std::uint32_t v = evaluate(ts, ExprMode::condition);
            // The condition must use up the whole line: #if 1 2 is refused, not taken as 1.
            if (!ts.at_end())
                throw CompileError(ts.peek(), "unexpected '" + ts.peek().text + "'");
            return v != 0;
        };

        if (dir == "if" || dir == "ifdef" || dir == "ifndef") {
            const bool parent = active();
            bool take = false;
            // In a skipped region the condition is not looked at, so a faulty one raises no error
            // there; the entry is still pushed so that its #endif finds a partner.
            if (parent) {
                if (dir == "if") {
                    take = condition();
                } else {
                    take = macros_.count(one_name(dir.c_str())) != 0;
                    if (dir == "ifndef")
                        take = !take;
                }
            }
            conds.push_back({parent, parent && take, take, false, line.number});
            continue;
        }
        if (dir == "elif" || dir == "else") {
            if (conds.empty() || conds.back().seen_else)
                throw CompileError(at, "#" + dir + " without #if");
            Conditional& c = conds.back();
            bool take = false;
            // Evaluated only while no branch was taken. With #if 0, #elif 1, #else, the #if leaves
            // taken false, the #elif sets active and taken, and the #else gets take false.
            if (c.parent_active && !c.taken)
                take = dir == "else" || condition();
            c.active = take;
            c.taken = c.taken || take;
            c.seen_else = dir == "else";
            continue;
        }
        if (dir == "endif") {
            if (conds.empty())
                throw CompileError(at, "#endif without #if");
            conds.pop_back();
            continue;
        }
        // The conditionals above are handled even in skipped regions to keep the nesting right;
        // from here on a directive counts only where the lines are active.
        if (!active())
            continue;

        if (dir == "include") {
            auto toks = arg_tokens();
            std::string target;
            bool quoted = false;
            if (toks.size() == 1 && toks[0].kind == Token::Kind::string) {
                target = toks[0].text;
                quoted = true;
            } else if (toks.size() >= 3 && toks.front().is("<") && toks.back().is(">")) {
                // Cut from the raw line, not joined from the tokens, so that blanks inside the
                // name stay as written.
                const auto open = args.find('<');
                const auto close = args.rfind('>');
                target = std::string(args.substr(open + 1, close - open - 1));
            } else {
                throw CompileError(at, "#include needs \"file\" or <file>");
            }
            if (depth + 1 > kMaxIncludeDepth)
                throw CompileError(at, "includes nested too deeply");
            // A <file> outside the include directories is a system header
            // (<stdint.h>, say): it holds no identifiers of resources.
            const auto path = resolve(at, target, quoted, file);
            if (path.empty())
                continue;
            // header_only is passed down: whatever a header includes gives macros only, whatever
            // its extension.
            read_file(path, header_only || header_file(path), out, depth + 1);
        } else if (dir == "define") {
            std::size_t p = args.find_first_not_of(" \t");
            if (p == std::string_view::npos || !ident_start(args[p]))
                throw CompileError(at, "#define needs a name");
            std::size_t e = p;
            while (e < args.size() && ident_char(args[e]))
                ++e;
            const std::string mname(args.substr(p, e - p));
            Macro m;
            std::string_view body = args.substr(e);
            // Only a ( directly after the name opens parameters: F(x) has them, while #define A
            // (1) has a blank first and so gets (1) as its body.
            if (!body.empty() && body[0] == '(') {
                m.function_like = true;
                const std::size_t close = body.find(')');
                if (close == std::string_view::npos)
                    throw CompileError(at, "missing ')' in the parameters of '" + mname + "'");
                std::vector<Token> ps;
                lex_line(body.substr(1, close - 1), name, line.number, ps);
                for (std::size_t i = 0; i < ps.size(); ++i) {
                    // Names stand at even places and commas at odd ones. "x,y" gives three tokens;
                    // "x," gives two, and that even count is refused after the loop. An empty ()
                    // is allowed.
                    if (i % 2 == 1) {
                        if (!ps[i].is(","))
                            throw CompileError(at, "bad parameters of '" + mname + "'");
                        continue;
                    }
                    if (ps[i].kind != Token::Kind::identifier)
                        throw CompileError(at, "bad parameters of '" + mname + "'");
                    m.params.push_back(ps[i].text);
                }
                if (!ps.empty() && ps.size() % 2 == 0)
                    throw CompileError(at, "bad parameters of '" + mname + "'");
                body = body.substr(close + 1);
            }
            lex_line(body, name, line.number, m.body);
            // A second #define of the same name replaces the first without a fault, whatever its
            // body.
            macros_[mname] = std::move(m);
        } else if (dir == "undef") {
            macros_.erase(one_name("undef"));
        } else if (dir == "error") {
            throw CompileError(at, "#error" + std::string(args));
        } else if (dir == "pragma" || dir.empty()) {
            // nothing to do
        } else {
            throw CompileError(at, "unknown directive '#" + dir + "'");
        }
    }
    // The innermost open #if is the one reported, by the line it stands on.
    if (!conds.empty())
        throw CompileError(*name, conds.back().line, "#if without #endif");
}

}  // namespace pm::rc
