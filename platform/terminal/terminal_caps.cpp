/*
 * Turns environment variables, capability strings and setup codes into decisions about screen
 * size, attributes, key reporting, mouse, pointer shapes and refusal messages. Environment and
 * capabilities come in through lookup callbacks, and nothing is remembered between calls. Two
 * steps feed others: the KeyReporting chosen from the environment selects the sequences that start
 * and end it, and the refusal derived from a setup error can be put into words with the terminal's
 * name.
 */
#include "terminal/terminal_caps.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace pm {

namespace {

constexpr ScreenSize kFallbackSize{80, 24};
// More cells than any terminal has: a larger number in LINES or COLUMNS is a
// mistake, not a size.
constexpr int kMaxEnvSize = 10000;

// A size from the environment: digits only, 1 to kMaxEnvSize; else 0.
int env_size(const char* s) {
    if (s == nullptr || *s == '\0')
        return 0;
    int n = 0;
    for (const char* p = s; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9')
            return 0;
        n = n * 10 + (*p - '0');
        // Checked after every digit, so n is at most 10000 before the next multiplication and
        // cannot overflow, however long the string is.
        if (n > kMaxEnvSize)
            return 0;
    }
    return n;
}

int first_positive(int a, int b, int c, int fallback) {
    if (a > 0)
        return a;
    if (b > 0)
        return b;
    if (c > 0)
        return c;
    return fallback;
}

bool starts_with(const char* s, const char* prefix) {
    return s != nullptr && std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

bool equals(const char* s, const char* what) {
    return s != nullptr && std::strcmp(s, what) == 0;
}

}  // namespace

bool pointer_shapes_supported(const EnvLookup& env) {
    // Being set is enough here, even to an empty string, whereas an empty KITTY_WINDOW_ID does not
    // count.
    if (env("TMUX") != nullptr || env("STY") != nullptr)
        return false;
    if (const char* k = env("KITTY_WINDOW_ID"); k != nullptr && *k != '\0')
        return true;
    if (const char* x = env("XTERM_VERSION"); x != nullptr) {
        // "XTerm(367)"
        const char* p = std::strchr(x, '(');
        // atoi stops at the closing parenthesis, so "XTerm(367)" yields 367; without digits it
        // yields 0, which fails the test.
        return p != nullptr && std::atoi(p + 1) >= 367;
    }
    return false;
}

ScreenSize choose_screen_size(const SizeSources& from, const EnvLookup& env) {
    // Columns and rows are settled separately and may come from different sources: window_cols 0,
    // window_rows 50 and COLUMNS=132 give 132 x 50.
    return {first_positive(from.window_cols, env_size(env("COLUMNS")), from.terminfo_cols,
                           kFallbackSize.cols),
            first_positive(from.window_rows, env_size(env("LINES")), from.terminfo_lines,
                           kFallbackSize.rows)};
}

std::uint8_t shown_attributes(const CapLookup& cap, int ncv, bool colour) {
    static constexpr struct {
        const char* cap;
        std::uint8_t attr;
        int ncv_bit;
    } kCaps[] = {
        {"smso", kAttrStandout, 1}, {"smul", kAttrUnderline, 2}, {"rev", kAttrReverse, 4},
        {"dim", kAttrDim, 16},      {"bold", kAttrBold, 32},
    };
    std::uint8_t attrs = 0;
    for (const auto& c : kCaps) {
        // The ncv > 0 test matters because an absent number given as -1 has every bit set and
        // would rule out all attributes. With colour and ncv 3, standout (1) and underline (2) are
        // dropped.
        if (!cap(c.cap).empty() && !(colour && ncv > 0 && (ncv & c.ncv_bit)))
            attrs |= c.attr;
    }
    const std::string standout = cap("smso");
    // If smso is empty it may equal an empty rev or bold, but then the bit was never set and
    // clearing it changes nothing.
    if (standout == cap("rev") || standout == cap("bold"))
        attrs &= static_cast<std::uint8_t>(~kAttrStandout);
    return attrs;
}

KeyReporting key_reporting(const EnvLookup& env) {
    if (env("STY") != nullptr)
        return KeyReporting::Legacy;
    const char* term = env("TERM");
    // Tested before the terminal names below, because a program inside tmux can inherit
    // KITTY_WINDOW_ID or TERM_PROGRAM from outside; with both TMUX and KITTY_WINDOW_ID set, the
    // answer is ModifyOtherKeys.
    if (env("TMUX") != nullptr || starts_with(term, "tmux"))
        return KeyReporting::ModifyOtherKeys;
    const char* program = env("TERM_PROGRAM");
    const char* kitty = env("KITTY_WINDOW_ID");
    if ((kitty != nullptr && *kitty != '\0') || equals(term, "xterm-kitty") ||
        starts_with(term, "foot") || equals(term, "xterm-ghostty") || equals(term, "alacritty") ||
        equals(program, "ghostty") || equals(program, "WezTerm") || equals(program, "iTerm.app")) {
        return KeyReporting::KittyKeyboard;
    }
    return KeyReporting::Legacy;
}

std::string_view key_reporting_on(KeyReporting r) {
    switch (r) {
        case KeyReporting::ModifyOtherKeys:
            return "\x1b[>4;1m";
        case KeyReporting::KittyKeyboard:
            return "\x1b[>1u";
        case KeyReporting::Legacy:
            break;
    }
    return {};
}

// Must be given the same value as key_reporting_on: the kitty sequence pops one entry, so each
// push needs exactly one pop.
std::string_view key_reporting_off(KeyReporting r) {
    switch (r) {
        case KeyReporting::ModifyOtherKeys:
            return "\x1b[>4m";
        case KeyReporting::KittyKeyboard:
            return "\x1b[<u";
        case KeyReporting::Legacy:
            break;
    }
    return {};
}

bool has_mouse(const CapLookup& cap) {
    return !cap("kmous").empty() || !cap("XM").empty();
}

TerminalRefusal refusal_of_setup(int setup_error, int errno_value) {
    // Comes first because running out of descriptors outranks whatever code setup returned: -1
    // with EMFILE is TooManyFiles, not NoDatabase. The errno must therefore be the one left by
    // setup, not by a later call.
    if (errno_value == EMFILE || errno_value == ENFILE)
        return TerminalRefusal::TooManyFiles;
    if (setup_error == 1)  // a hardcopy terminal: described, but no screen
        return TerminalRefusal::NoCursor;
    return setup_error < 0 ? TerminalRefusal::NoDatabase : TerminalRefusal::Unknown;
}

std::string refusal_text(TerminalRefusal why, std::string_view term) {
    const std::string quoted = "\"" + std::string(term) + "\"";
    switch (why) {
        case TerminalRefusal::NotSet:
            return "TERM is not set: it must name the terminal type";
        case TerminalRefusal::Unknown:
            return "unknown terminal type " + quoted + " (no description of it is installed)";
        case TerminalRefusal::NoCursor:
            return "the terminal type " + quoted + " cannot place the cursor";
        case TerminalRefusal::TooManyFiles:
            return "cannot read the description of the terminal type " + quoted +
                   ": too many files are open";
        case TerminalRefusal::NoDatabase:
            return "cannot use the terminal type " + quoted +
                   ": no terminal descriptions are installed";
    }
    // Reached only by a value outside the enumerators, since each case above returns.
    return "cannot use the terminal type " + quoted;
}

}  // namespace pm
