/*
 * Compiles RC source into binary resources in two stages. A SourceReader first turns the source
 * and its includes into one list of tokens and a macro table; Parser then walks that list once, by
 * recursive descent, and appends each finished resource to RcOutput. The tokens arrive unexpanded,
 * so parsing works with the macro table as it stands after the last line read. Dialogs are built
 * as a tree of DialogItem and encoded once their END is found; icons are read from a text picture
 * and encoded. The first fault throws CompileError, and no output is returned.
 */
#include "rc/compiler/rc_parser.h"

#include <algorithm>
#include <array>
#include <optional>

#include "rc/compiler/expression.h"
#include "rc/compiler/token_stream.h"
#include "rc/dialog_template.h"
#include "rc/icon_image.h"
#include "rc/resource_table.h"

namespace pm::rc {

namespace {

// The predefined classes a template may name by number.
constexpr std::array<USHORT, 8> kPredefinedClasses{WCN_FRAME,     WCN_BUTTON,     WCN_MENU,
                                                   WCN_STATIC,    WCN_ENTRYFIELD, WCN_LISTBOX,
                                                   WCN_SCROLLBAR, WCN_TITLEBAR};

// How deep items may nest inside a dialog.
constexpr int kMaxNesting = 32;

// Without options a resource loads on call, moveable and not discardable.
constexpr USHORT kDefaultFlags = PM_RES_READONLY | PM_RES_SHARED | PM_RES_MOVEABLE;

std::string shown(const Token& t) {
    switch (t.kind) {
        case Token::Kind::end:
            return "the end of the input";
        case Token::Kind::string:
            return "the text \"" + t.text + "\"";
        default:
            return "'" + t.text + "'";
    }
}

// "#5" names resource or class 5 by number.
std::optional<USHORT> number_name(const std::string& s) {
    // At most five digits may follow the #, so v cannot overflow. Anything else, such as "#70000"
    // or "#5a", answers nothing, and the callers then take the text literally.
    if (s.size() < 2 || s.size() > 6 || s[0] != '#')
        return std::nullopt;
    unsigned v = 0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9')
            return std::nullopt;
        v = v * 10 + static_cast<unsigned>(s[i] - '0');
    }
    if (v > 0xFFFF)
        return std::nullopt;
    return static_cast<USHORT>(v);
}

class Parser {
  public:
    Parser(const std::vector<Token>& tokens, const MacroTable& macros, RcOutput& out)
        : in_(tokens, macros), out_(out) {}

    void run() {
        while (!in_.at_end())
            statement();
    }

  private:
    // BEGIN and { are the same, as are END and }, and the pair need not match: a BEGIN may be
    // closed by }.
    bool is_begin(const Token& t) { return t.is_word("BEGIN") || t.is("{"); }
    bool is_end(const Token& t) { return t.is_word("END") || t.is("}"); }
    bool is_top_statement(const Token& t) {
        return t.is_word("DLGTEMPLATE") || t.is_word("POINTER") || t.is_word("ICON");
    }

    void expect_comma(const char* after) {
        const Token& t = in_.peek();
        if (!t.is(","))
            throw CompileError(t,
                               std::string("expected ',' after ") + after + ", found " + shown(t));
        in_.next();
    }

    std::uint32_t value(const char* what, Token& at) {
        // at is handed back for the callers' range errors, which point at the start of the
        // expression. An empty argument, as in 1,,2, is caught here so that the message can name
        // what is missing.
        at = in_.peek_expanded();
        if (at.kind == Token::Kind::end || at.is(","))
            throw CompileError(at, std::string("expected ") + what + ", found " + shown(at));
        return evaluate(in_);
    }

    SHORT coordinate(const char* what) {
        Token at;
        // Read as signed, so -5, which arrives as 0xFFFFFFFB, is -5 again before the range test.
        const auto v = static_cast<std::int32_t>(value(what, at));
        if (v < -32768 || v > 32767)
            throw CompileError(at, std::string("bad number: ") + what + " " + std::to_string(v) +
                                       " is outside -32768..32767");
        return static_cast<SHORT>(v);
    }

    USHORT identifier(const char* what) {
        Token at;
        const std::uint32_t v = value(what, at);
        const auto s = static_cast<std::int32_t>(v);
        // Two ranges pass: 0..65535 as it stands, and -32768..-1, which is kept as its low 16
        // bits. So -1 (0xFFFFFFFF) gives 0xFFFF, while 70000 and -40000 are refused.
        if (v > 0xFFFF && (s < -32768 || s > -1))
            throw CompileError(at, std::string("bad number: ") + what + " " + std::to_string(s) +
                                       " is outside 0..65535");
        return static_cast<USHORT>(v & 0xFFFF);
    }

    USHORT load_options() {
        USHORT flags = kDefaultFlags;
        // Empty until an option of the pair is seen. This lets a repeated PRELOAD pass, refuses
        // PRELOAD with LOADONCALL in either order, and leaves the default alone when neither is
        // given.
        std::optional<bool> preload, moveable;
        auto set = [&](std::optional<bool>& slot, bool v, const Token& t) {
            if (slot && *slot != v)
                throw CompileError(t, "conflicting load option '" + t.text + "'");
            slot = v;
        };
        for (;;) {
            const Token& t = in_.peek();
            if (t.is_word("PRELOAD")) {
                set(preload, true, t);
            } else if (t.is_word("LOADONCALL")) {
                set(preload, false, t);
            } else if (t.is_word("MOVEABLE")) {
                set(moveable, true, t);
            } else if (t.is_word("FIXED")) {
                set(moveable, false, t);
            } else if (t.is_word("DISCARDABLE")) {
                flags |= PM_RES_DISCARDABLE;
            } else {
                break;
            }
            in_.next();
        }
        if (preload.value_or(false))
            flags |= PM_RES_PRELOAD;
        if (!moveable.value_or(true))
            flags &= static_cast<USHORT>(~PM_RES_MOVEABLE);
        return flags;
    }

    void add(const Token& at, CompiledResource r) {
        // POINTER and ICON both store RT_POINTER, so they share one set of ids; a dialog may have
        // the same id as a pointer.
        for (const CompiledResource& o : out_.resources) {
            if (o.type == r.type && o.id == r.id)
                throw CompileError(at, "resource " + std::to_string(r.id) + " defined twice");
        }
        out_.resources.push_back(std::move(r));
    }

    void statement() {
        const Token t = in_.peek();
        if (t.is_word("DLGTEMPLATE")) {
            dlgtemplate();
        } else if (t.is_word("POINTER") || t.is_word("ICON")) {
            pointer();
        } else if (t.kind == Token::Kind::identifier) {
            throw CompileError(t, "unknown statement '" + t.text + "'");
        } else {
            throw CompileError(t, "expected a statement, found " + shown(t));
        }
    }

    void dlgtemplate() {
        const Token kw = in_.next();
        CompiledResource r;
        r.type = RT_DIALOG;
        r.id = identifier("a template id");
        r.flags = load_options();
        const Token begin = in_.peek();
        if (!is_begin(begin))
            throw CompileError(begin, "expected BEGIN after DLGTEMPLATE, found " + shown(begin));
        in_.next();
        // Exactly one DIALOG makes up the template, and its controls hang below it as children.
        // item consumes the DIALOG word itself, so it is only peeked at here.
        const Token d = in_.peek();
        if (!d.is_word("DIALOG"))
            throw CompileError(d, "expected DIALOG in DLGTEMPLATE, found " + shown(d));
        DialogTemplate tpl;
        tpl.frame = item();
        close_block(begin);
        std::string error;
        if (!encode_dialog(tpl, r.bytes, error))
            throw CompileError(kw, error);
        add(kw, std::move(r));
    }

    // The END of a block opened by begin, or the fault that stands there.
    void close_block(const Token& begin) {
        const Token& t = in_.peek();
        if (is_end(t)) {
            in_.next();
            return;
        }
        // When the input ends or a new top statement begins, what is lacking is the END, so the
        // message points at the BEGIN that was left open.
        if (t.kind == Token::Kind::end || is_top_statement(t))
            throw CompileError(begin, "missing END for this BEGIN (found " + shown(t) + ")");
        throw CompileError(t, "expected END, found " + shown(t));
    }

    // Reads one DIALOG or CONTROL and, by recursion, the items in its block; the caller has
    // checked that the keyword is next. Both kinds begin with text, id, x, y, cx and cy. A DIALOG
    // then has style and creation flags, a CONTROL class and style: CONTROL "OK", 1, 10, 20, 40,
    // 12, "#3", 0 gives id 1 at 10,20, size 40 by 12, class 3 and style 0.
    DialogItem item(int depth = 0) {
        const Token kw = in_.next();
        // The outermost item has depth 0, so 33 levels are accepted. The limit keeps deeply nested
        // input from using up the stack.
        if (depth > kMaxNesting)
            throw CompileError(kw, "items nested too deeply");
        const bool frame = kw.is_word("DIALOG");
        DialogItem it;
        const Token text = in_.peek();
        if (text.kind != Token::Kind::string)
            throw CompileError(text, "expected the text of " + kw.text + ", found " + shown(text));
        in_.next();
        // "#7" sets text_resource to 7 and leaves text unset; the length limit applies to literal
        // text only.
        if (auto n = number_name(text.text)) {
            it.text_resource = *n;
        } else if (text.text.size() > kMaxTemplateText) {
            throw CompileError(text, "text too long (" + std::to_string(text.text.size()) +
                                         " characters, at most " +
                                         std::to_string(kMaxTemplateText) + ")");
        } else {
            it.text = text.text;
        }
        expect_comma("the text");
        it.id = identifier("an id");
        expect_comma("the id");
        it.x = coordinate("x");
        expect_comma("x");
        it.y = coordinate("y");
        expect_comma("y");
        it.cx = coordinate("cx");
        expect_comma("cx");
        it.cy = coordinate("cy");
        expect_comma("cy");
        if (frame) {
            it.class_number = WCN_FRAME;
            Token at;
            it.style = value("a style", at);
            expect_comma("the style");
            it.control_data = frame_control_data(value("frame creation flags", at));
        } else {
            window_class(it);
            expect_comma("the class");
            Token at;
            it.style = value("a style", at);
        }
        // The block is optional: without BEGIN the item has no children, and the next token is
        // left for the caller.
        const Token begin = in_.peek();
        if (is_begin(begin)) {
            in_.next();
            for (;;) {
                const Token& t = in_.peek();
                if (t.is_word("CONTROL") || t.is_word("DIALOG")) {
                    it.children.push_back(item(depth + 1));
                } else if (is_end(t) || t.kind == Token::Kind::end || is_top_statement(t)) {
                    close_block(begin);
                    break;
                } else if (t.kind == Token::Kind::identifier) {
                    throw CompileError(t, "unknown statement '" + t.text + "' in a dialog");
                } else {
                    throw CompileError(t, "expected CONTROL or END, found " + shown(t));
                }
            }
        }
        return it;
    }

    // Sets either class_number or class_name. A quoted text is a name unless it reads like "#3";
    // anything else is evaluated as an expression and must be one of the predefined numbers.
    void window_class(DialogItem& it) {
        const Token at = in_.peek_expanded();
        std::uint32_t v = 0;
        if (at.kind == Token::Kind::string) {
            in_.next();
            if (auto n = number_name(at.text)) {
                v = *n;
            } else if (at.text.empty()) {
                throw CompileError(at, "unknown class \"\"");
            } else if (at.text.size() > kMaxTemplateText) {
                throw CompileError(at, "text too long: class name of " +
                                           std::to_string(at.text.size()) + " characters");
            } else {
                it.class_name = at.text;
                return;
            }
        } else {
            Token dummy;
            v = value("a class", dummy);
        }
        USHORT n = 0;
        // A class may come as a plain number or with its upper half all ones: 3 and 0xFFFF0003
        // both give 3. Other values leave n at 0, and the last part of the test below refuses
        // them, 0x00010003 for one, whatever n is.
        if ((v & 0xFFFF0000u) == 0xFFFF0000u || v <= 0xFFFF)
            n = static_cast<USHORT>(v & 0xFFFF);
        if (std::find(kPredefinedClasses.begin(), kPredefinedClasses.end(), n) ==
                kPredefinedClasses.end() ||
            (v > 0xFFFF && (v & 0xFFFF0000u) != 0xFFFF0000u)) {
            throw CompileError(at, "unknown class " + std::to_string(v & 0xFFFF) +
                                       (v > 0xFFFF ? " (value " + std::to_string(v) + ")" : ""));
        }
        it.class_number = n;
    }

    void pointer() {
        const Token kw = in_.next();
        CompiledResource r;
        r.type = RT_POINTER;
        r.id = identifier("a pointer id");
        r.flags = load_options();
        // The file: a quoted name, or the glued tokens of a bare one.
        const Token first = in_.peek();
        std::string name;
        if (first.kind == Token::Kind::string) {
            name = in_.next().text;
        } else if (first.kind == Token::Kind::end || first.line != kw.line) {
            throw CompileError(kw, "expected the icon file after " + kw.text);
        } else {
            name = in_.next().text;
            // A bare name such as art/hand.ico is lexed as art, /, hand, . and ico. Joining the
            // glued tokens gives back what was written, and the first blank ends the name.
            while (in_.peek().glued && in_.peek().line == first.line &&
                   in_.peek().kind != Token::Kind::end) {
                name += in_.next().text;
            }
        }
        std::filesystem::path path(name);
        // A relative name counts from the folder of the source that names it; the include
        // directories are not searched.
        if (path.is_relative() && first.file)
            path = std::filesystem::path(*first.file).parent_path() / path;
        const auto text = read_text_file(path);
        if (!text)
            throw CompileError(first, "cannot open icon file '" + name + "'");
        out_.inputs.push_back(path);
        IconImage image;
        int line = 0;
        std::string error;
        // A fault in the picture is reported with the icon file and the line in it, not with the
        // POINTER statement.
        if (!parse_icon_text(*text, image, line, error))
            throw CompileError(path.string(), line, "bad icon source: " + error);
        if (!encode_icon(image, r.bytes, error))
            throw CompileError(first, error);
        add(kw, std::move(r));
    }

    TokenStream in_;
    RcOutput& out_;
};

}  // namespace

namespace {

RcOutput compile_tokens(const SourceReader& reader, const std::vector<Token>& tokens) {
    RcOutput out;
    Parser(tokens, reader.macros(), out).run();
    std::vector<std::filesystem::path> inputs = reader.files();
    // Up to here out.inputs holds only the icon files; the sources go in front of them.
    inputs.insert(inputs.end(), out.inputs.begin(), out.inputs.end());
    out.inputs = std::move(inputs);
    return out;
}

}  // namespace

RcOutput compile_rc(const std::filesystem::path& file,
                    const std::vector<std::filesystem::path>& include_dirs) {
    SourceReader reader(include_dirs);
    const std::vector<Token> tokens = reader.read(file);
    return compile_tokens(reader, tokens);
}

RcOutput compile_rc_text(const std::filesystem::path& name, const std::string& text,
                         const std::vector<std::filesystem::path>& include_dirs) {
    SourceReader reader(include_dirs);
    const std::vector<Token> tokens = reader.read_text(name, text);
    return compile_tokens(reader, tokens);
}

}  // namespace pm::rc
