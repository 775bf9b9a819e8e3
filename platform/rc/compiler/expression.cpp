/*
 * Evaluates integer expressions straight from a token stream, computing each value as its operands
 * are parsed, with no tree in between. A recursive-descent parser has one method per precedence
 * level, and number literals and casts feed its lowest levels. Values travel as unsigned 32-bit
 * words, so sums and products wrap, and are read as signed where the sign matters. The mode
 * decides what a name without a macro means: zero or a `defined` test in a condition, a cast or an
 * error in a value. Errors leave as CompileError carrying the token to blame.
 */
#include "rc/compiler/expression.h"

#include <array>
#include <cctype>
#include <string_view>

namespace pm::rc {

namespace {

using u32 = std::uint32_t;
using i32 = std::int32_t;

// Rereads the same 32 bits as two's complement: 0xFFFFFFFF becomes -1. Arithmetic stays in u32
// because signed overflow would be undefined.
i32 as_signed(u32 v) {
    return static_cast<i32>(v);
}

// Widths of the type names a cast may use; any other type name keeps all 32 bits.
struct CastType {
    std::string_view name;
    int bits;
    bool is_signed;
};
constexpr std::array kCastTypes{
    CastType{"SHORT", 16, true}, CastType{"USHORT", 16, false}, CastType{"BOOL", 16, false},
    CastType{"short", 16, true}, CastType{"int16_t", 16, true}, CastType{"uint16_t", 16, false},
    CastType{"CHAR", 8, true},   CastType{"UCHAR", 8, false},   CastType{"BYTE", 8, false},
    CastType{"char", 8, true},   CastType{"int8_t", 8, true},   CastType{"uint8_t", 8, false},
};

// Applies a cast by keeping the low bits and, for a signed type, copying the top kept bit upwards.
// (SHORT)0xFFFF gives 0xFFFFFFFF, while (UCHAR)0x1FF gives 0xFF. Pointer types and names not in
// the table leave the value alone.
u32 convert(u32 v, const std::vector<std::string>& type) {
    if (type.empty() || type.back() == "*")
        return v;
    std::string_view last = type.back();
    // A leading "unsigned" overrides the table's sign, so "unsigned char" of 0xFF stays 0xFF
    // although "char" is listed as signed.
    const bool is_unsigned = type.size() > 1 && type.front() == "unsigned";
    for (const CastType& c : kCastTypes) {
        if (c.name != last)
            continue;
        const u32 mask = c.bits == 16 ? 0xFFFFu : 0xFFu;
        u32 r = v & mask;
        if (c.is_signed && !is_unsigned && (r & (1u << (c.bits - 1))))
            r |= ~mask;
        return r;
    }
    return v;
}

// Each binary level reads its first operand from the next tighter level, then loops while its own
// operator follows. The loop makes operators group to the left: 10 - 3 - 2 is (10 - 3) - 2, which
// is 5.
class Parser {
  public:
    Parser(TokenStream& in, ExprMode mode) : in_(in), mode_(mode) {}

    u32 expression() { return logical_or(); }

  private:
    const Token& peek() { return in_.peek_expanded(); }

    // Consumes the next token only if it is this operator; otherwise the token stays for a looser
    // level to try.
    bool accept(std::string_view op) {
        if (!peek().is(op))
            return false;
        in_.next();
        return true;
    }

    u32 logical_or() {
        u32 v = logical_and();
        while (accept("||")) {
            // The right side is read into a local first. Calling logical_and() inside the || would
            // skip it when v is nonzero and leave its tokens in the stream.
            const u32 r = logical_and();
            v = (v || r) ? 1 : 0;
        }
        return v;
    }
    u32 logical_and() {
        u32 v = bit_or();
        while (accept("&&")) {
            const u32 r = bit_or();
            v = (v && r) ? 1 : 0;
        }
        return v;
    }
    u32 bit_or() {
        u32 v = bit_xor();
        while (peek().is("|")) {
            in_.next();
            v |= bit_xor();
        }
        return v;
    }
    u32 bit_xor() {
        u32 v = bit_and();
        while (accept("^"))
            v ^= bit_and();
        return v;
    }
    u32 bit_and() {
        u32 v = equality();
        while (accept("&"))
            v &= equality();
        return v;
    }
    u32 equality() {
        u32 v = relational();
        for (;;) {
            if (accept("==")) {
                v = v == relational();
            } else if (accept("!=")) {
                v = v != relational();
            } else {
                return v;
            }
        }
    }
    // Orders operands as signed numbers, so 0xFFFFFFFF < 1 yields 1. Equality needs no such
    // conversion, since equal bits mean equal values either way.
    u32 relational() {
        u32 v = shift();
        for (;;) {
            if (accept("<")) {
                v = as_signed(v) < as_signed(shift());
            } else if (accept(">")) {
                v = as_signed(v) > as_signed(shift());
            } else if (accept("<=")) {
                v = as_signed(v) <= as_signed(shift());
            } else if (accept(">=")) {
                v = as_signed(v) >= as_signed(shift());
            } else {
                return v;
            }
        }
    }
    u32 shift() {
        u32 v = additive();
        for (;;) {
            if (accept("<<")) {
                // The count is cut to 0..31 because shifting by 32 or more is undefined; 1 << 33
                // therefore gives 2.
                v = v << (additive() & 31);
            } else if (accept(">>")) {
                // Shifts as signed so the top bit is repeated: 0x80000000 >> 4 gives 0xF8000000.
                v = static_cast<u32>(as_signed(v) >> (additive() & 31));
            } else {
                return v;
            }
        }
    }
    u32 additive() {
        u32 v = multiplicative();
        for (;;) {
            if (accept("+")) {
                v += multiplicative();
            } else if (accept("-")) {
                v -= multiplicative();
            } else {
                return v;
            }
        }
    }
    u32 multiplicative() {
        u32 v = unary();
        for (;;) {
            // A copy, because accept() consumes the token, yet its text still has to tell "/" from
            // "%" and its position is needed for the error.
            const Token at = peek();
            if (accept("*")) {
                v *= unary();
            } else if (accept("/") || accept("%")) {
                const u32 d = unary();
                if (d == 0)
                    throw CompileError(at, "division by zero");
                // The one signed quotient that does not fit 32 bits, and it can trap on some
                // processors. The quotient wraps back to v itself and the remainder is 0.
                if (as_signed(v) == INT32_MIN && as_signed(d) == -1) {
                    v = at.text == "/" ? v : 0;
                } else {
                    v = static_cast<u32>(at.text == "/" ? as_signed(v) / as_signed(d)
                                                        : as_signed(v) % as_signed(d));
                }
            } else {
                return v;
            }
        }
    }
    // Prefix operators recurse here, and so do cast operands and parenthesised expressions by way
    // of primary(). Counting depth in this one place therefore bounds the whole recursion: ((1))
    // uses three levels, and the 201st throws before the call stack can run out.
    u32 unary() {
        if (++depth_ > 200)
            throw CompileError(peek(), "expression nested too deeply");
        u32 v;
        if (accept("-")) {
            v = 0u - unary();
        } else if (accept("+")) {
            v = unary();
        } else if (accept("~")) {
            v = ~unary();
        } else if (accept("!")) {
            v = unary() == 0;
        } else {
            v = primary();
        }
        --depth_;
        return v;
    }

    // After "(" an identifier that is no macro, followed by more type words
    // and ")", and then an operand, is a cast.
    bool cast_ahead(std::vector<std::string>& type) {
        const Token& first = peek();
        if (first.kind != Token::Kind::identifier || first.text == "defined")
            return false;
        // Look ahead without consuming: type words are never macros here,
        // since the stream expands only the front.
        std::vector<Token> words;
        // From here the words really leave the stream and are not put back. The function must
        // therefore either accept a cast or throw; it returns false only from the check above,
        // with nothing consumed.
        words.push_back(in_.next());
        for (;;) {
            const Token& t = in_.peek();
            if (t.kind == Token::Kind::identifier || t.is("*")) {
                words.push_back(in_.next());
                continue;
            }
            break;
        }
        const bool closed = in_.peek().is(")");
        bool operand = false;
        if (closed) {
            // The token after ")" decides. In (SHORT)-1 the minus counts as the start of the
            // operand, so a name in parentheses before + or - is taken as a cast and not as a left
            // operand.
            const Token& after = in_.peek_second();
            operand = after.kind == Token::Kind::number || after.kind == Token::Kind::identifier ||
                      after.is("(") || after.is("~") || after.is("!") || after.is("-") ||
                      after.is("+");
        }
        if (closed && operand) {
            for (const Token& w : words)
                type.push_back(w.text);
            in_.next();  // ")"
            return true;
        }
        // Not a cast: the first word is a name that nothing defines.
        name_error(words.front());
        return false;
    }

    [[noreturn]] void name_error(const Token& t) {
        throw CompileError(t, "unknown name '" + t.text + "'");
    }

    u32 primary() {
        // Copied because the token is used after next() has moved the stream on.
        const Token t = peek();
        switch (t.kind) {
            case Token::Kind::number:
                in_.next();
                return number_value(t);
            case Token::Kind::identifier:
                in_.next();
                if (mode_ == ExprMode::condition) {
                    if (t.text == "defined")
                        return defined();
                    return 0;
                }
                name_error(t);
            case Token::Kind::punct:
                if (t.is("(")) {
                    in_.next();
                    std::vector<std::string> type;
                    // When cast_ahead() succeeds, the ")" is already consumed. The cast binds to
                    // one unary operand, so (UCHAR)255 + 1 is 256.
                    if (mode_ == ExprMode::value && cast_ahead(type))
                        return convert(unary(), type);
                    const u32 v = expression();
                    if (!accept(")"))
                        throw CompileError(peek(), "missing ')'");
                    return v;
                }
                throw CompileError(t, "expected a value, found '" + t.text + "'");
            case Token::Kind::string:
                throw CompileError(t, "expected a value, found a text");
            case Token::Kind::end:
                break;
        }
        throw CompileError(t, "expected a value at the end of the input");
    }

    // Runs after the word `defined` is consumed. It reads through in_ directly and not through the
    // expanding peek(), because the name must be looked up as written and not replaced by its
    // macro's contents.
    u32 defined() {
        const bool paren = in_.peek().is("(");
        if (paren)
            in_.next();
        const Token name = in_.next();
        if (name.kind != Token::Kind::identifier)
            throw CompileError(name, "defined needs a name");
        if (paren && !in_.next().is(")"))
            throw CompileError(name, "missing ')' after defined");
        return in_.macros().count(name.text) ? 1 : 0;
    }

    // Held by reference: tokens consumed here are gone for the caller too, and the stream must
    // outlive the parser.
    TokenStream& in_;
    ExprMode mode_;
    int depth_ = 0;
};

}  // namespace

// Turns a literal into its value: strips suffixes from the end, picks the base from the prefix,
// then adds up the digits. Suffixes do not change the result, so 10UL is 10.
std::uint32_t number_value(const Token& t) {
    const std::string& s = t.text;
    auto bad = [&](const char* why) -> CompileError {
        return CompileError(t, "bad number '" + s + "': " + why);
    };
    std::size_t end = s.size();
    int longs = 0;
    bool unsigned_seen = false;
    // Takes up to two l and one u in any order or case. Neither letter is a hex digit, so 0x1FUL
    // loses only its suffix. A third l stays and is later rejected as a digit.
    while (end > 0) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[end - 1])));
        if (c == 'l' && longs < 2) {
            ++longs;
        } else if (c == 'u' && !unsigned_seen) {
            unsigned_seen = true;
        } else {
            break;
        }
        --end;
    }
    std::string_view digits(s.data(), end);
    unsigned base = 10;
    if (digits.size() > 1 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        digits.remove_prefix(2);
        if (digits.empty())
            throw bad("no digits after 0x");
    } else if (digits.size() > 1 && digits[0] == '0') {
        base = 8;
        digits.remove_prefix(1);
    }
    if (digits.empty())
        throw bad("no digits");
    std::uint64_t v = 0;
    for (char c : digits) {
        unsigned d;
        if (c >= '0' && c <= '9') {
            d = static_cast<unsigned>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            d = static_cast<unsigned>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            d = static_cast<unsigned>(c - 'A' + 10);
        } else {
            throw bad("not a digit");
        }
        if (d >= base)
            throw bad(base == 8 ? "not an octal digit" : "not a digit");
        v = v * base + d;
        // Checked after every digit, so v never exceeds 32 bits before the next multiplication and
        // the 64-bit sum cannot overflow, however long the literal is.
        if (v > 0xFFFFFFFFull)
            throw bad("larger than 32 bits");
    }
    return static_cast<std::uint32_t>(v);
}

// Stops at the first token that cannot continue the expression and leaves it in the stream, so the
// caller decides whether anything may follow.
std::uint32_t evaluate(TokenStream& in, ExprMode mode) {
    Parser p(in, mode);
    return p.expression();
}

}  // namespace pm::rc
