// What the terminal can do: pointer shapes, key reporting and the mouse only
// where the terminal is known to have them; the size from the terminal
// first; the words for a terminal that cannot be used.
#include "terminal/terminal_caps.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <string>

namespace pm {
namespace {

using Env = std::map<std::string, std::string>;

// The returned function holds a reference to env and hands out pointers into its strings, so the
// map must outlive every use of it. In these tests the maps sit in the case tables, which last for
// the whole test.
EnvLookup lookup(const Env& env) {
    return [&env](const char* name) -> const char* {
        const auto it = env.find(name);
        // An unset variable gives nullptr and one set to nothing gives an empty string, as getenv
        // does, so the tables can hold rows for both.
        return it == env.end() ? nullptr : it->second.c_str();
    };
}

// Support is read from the environment alone: a non-empty KITTY_WINDOW_ID, or an XTERM_VERSION
// whose number is high enough. A multiplexer in between overrules both, so TMUX or STY turns a yes
// into a no.
TEST(TerminalCaps, PointerShapesFromEnvironment) {
    struct {
        const char* name;
        // The xterm rows pin the boundary from both sides: 366 is refused and 367 accepted. A
        // version with no number in it counts as no support rather than as an error.
        Env env;
        bool want;
    } const cases[] = {
        {"nothing known", {{"TERM", "xterm-256color"}}, false},
        {"kitty", {{"KITTY_WINDOW_ID", "1"}}, true},
        {"kitty id empty", {{"KITTY_WINDOW_ID", ""}}, false},
        {"xterm 367", {{"XTERM_VERSION", "XTerm(367)"}}, true},
        {"xterm 390", {{"XTERM_VERSION", "XTerm(390)"}}, true},
        {"old xterm", {{"XTERM_VERSION", "XTerm(366)"}}, false},
        {"xterm version garbled", {{"XTERM_VERSION", "XTerm"}}, false},
        {"kitty inside tmux",
         {{"KITTY_WINDOW_ID", "1"}, {"TMUX", "/tmp/tmux-0/default,1,0"}},
         false},
        {"xterm inside screen", {{"XTERM_VERSION", "XTerm(390)"}, {"STY", "1.pts-0"}}, false},
    };
    for (const auto& c : cases) {
        // EXPECT_EQ lets the loop go on after a mismatch, so the trace is what tells which row
        // failed.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pointer_shapes_supported(lookup(c.env)), c.want);
    }
}

// Each of the two sizes from the first source that gives one: the terminal,
// LINES and COLUMNS, the description, 80 x 24.
TEST(TerminalCaps, ScreenSizeFromTheTerminalFirst) {
    struct {
        const char* name;
        // The order is the terminal's columns and rows, then the description's columns and rows. A
        // 0 from the terminal or a -1 from the description means that source has no answer.
        SizeSources from;
        // Columns and rows are settled separately. With {120, 0, -1, 50} and COLUMNS=90, the
        // columns are 120 from the terminal; the rows find 0 there and no LINES, so they fall to
        // the description's 50. A variable counts only if all of it is a sensible number: "3x" is
        // not read as 3, and 0, -5, 10001 and a value too big for 32 bits are passed over for the
        // next source.
        Env env;
        ScreenSize want;
    } const cases[] = {
        {"the terminal says", {132, 43, 80, 24}, {{"LINES", "10"}, {"COLUMNS", "10"}}, {132, 43}},
        {"no description size (linux, putty)", {100, 30, -1, -1}, {}, {100, 30}},
        {"terminal silent: the environment",
         {0, 0, 80, 24},
         {{"LINES", "33"}, {"COLUMNS", "99"}},
         {99, 33}},
        {"terminal silent, no environment: the description", {0, 0, 80, 25}, {}, {80, 25}},
        {"nothing at all", {0, 0, -1, -1}, {}, {80, 24}},
        {"one of the two from each", {120, 0, -1, 50}, {{"COLUMNS", "90"}}, {120, 50}},
        {"garbage in the environment",
         {0, 0, -1, -1},
         {{"LINES", "3x"}, {"COLUMNS", "-5"}},
         {80, 24}},
        {"empty and zero in the environment",
         {0, 0, 70, 20},
         {{"LINES", ""}, {"COLUMNS", "0"}},
         {70, 20}},
        {"absurd environment",
         {0, 0, -1, -1},
         {{"LINES", "99999999999"}, {"COLUMNS", "10001"}},
         {80, 24}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(choose_screen_size(c.from, lookup(c.env)), c.want);
    }
}

// Shift+Esc is asked for where the terminal can report it: tmux forwards it
// to a program that asks with modifyOtherKeys; the kitty protocol's
// terminals send it once asked. Nothing is asked of others (xterm never
// reports it) nor through GNU screen.
TEST(TerminalCaps, KeyReportingWhereTheTerminalHasIt) {
    struct {
        const char* name;
        // The rows fix an order of precedence: STY wins over signs of tmux, and tmux wins over
        // signs of kitty, because the program talks to the innermost layer it can detect.
        // TERM=screen-256color still counts as tmux when TMUX is set, while TERM=tmux-256color
        // with STY set gives Legacy.
        Env env;
        KeyReporting want;
    } const cases[] = {
        {"plain xterm",
         {{"TERM", "xterm-256color"}, {"XTERM_VERSION", "XTerm(390)"}},
         KeyReporting::Legacy},
        {"linux console", {{"TERM", "linux"}}, KeyReporting::Legacy},
        {"nothing known", {}, KeyReporting::Legacy},
        {"tmux by its variable",
         {{"TERM", "screen-256color"}, {"TMUX", "/tmp/t,1,0"}},
         KeyReporting::ModifyOtherKeys},
        {"tmux by its type", {{"TERM", "tmux-256color"}}, KeyReporting::ModifyOtherKeys},
        {"kitty inside tmux",
         {{"TMUX", "/tmp/t,1,0"}, {"KITTY_WINDOW_ID", "1"}},
         KeyReporting::ModifyOtherKeys},
        {"kitty", {{"TERM", "xterm-kitty"}, {"KITTY_WINDOW_ID", "3"}}, KeyReporting::KittyKeyboard},
        {"foot", {{"TERM", "foot"}}, KeyReporting::KittyKeyboard},
        {"ghostty", {{"TERM", "xterm-ghostty"}}, KeyReporting::KittyKeyboard},
        {"wezterm",
         {{"TERM", "xterm-256color"}, {"TERM_PROGRAM", "WezTerm"}},
         KeyReporting::KittyKeyboard},
        {"screen", {{"TERM", "screen"}, {"STY", "1.pts-0"}}, KeyReporting::Legacy},
        {"tmux inside screen",
         {{"TERM", "tmux-256color"}, {"STY", "1.pts-0"}},
         KeyReporting::Legacy},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(key_reporting(lookup(c.env)), c.want);
    }
    // Each request has its own way back. For modifyOtherKeys, the form without a value returns the
    // setting to the terminal's initial one.
    EXPECT_EQ(key_reporting_on(KeyReporting::ModifyOtherKeys), "\x1b[>4;1m");
    EXPECT_EQ(key_reporting_off(KeyReporting::ModifyOtherKeys), "\x1b[>4m");
    // The kitty protocol keeps a stack: the first string pushes a new set of flags and the second
    // pops one entry. They must be sent in pairs, since an extra pop would drop an entry that
    // someone else pushed.
    EXPECT_EQ(key_reporting_on(KeyReporting::KittyKeyboard), "\x1b[>1u");
    EXPECT_EQ(key_reporting_off(KeyReporting::KittyKeyboard), "\x1b[<u");
    EXPECT_EQ(key_reporting_on(KeyReporting::Legacy), "");
    EXPECT_EQ(key_reporting_off(KeyReporting::Legacy), "");
}

TEST(TerminalCaps, MouseModesOnlyWhereTheDescriptionHasAMouse) {
    using Caps = std::map<std::string, std::string>;
    const struct {
        const char* name;
        // Either kmous or XM is enough by itself, but it has to hold something; being able to
        // place the cursor says nothing about a mouse.
        Caps caps;
        bool want;
    } cases[] = {
        {"vt100", {{"cup", "\x1b[%i%p1%d;%p2%dH$<5>"}, {"clear", "\x1b[H\x1b[J$<50>"}}, false},
        {"a mouse key", {{"cup", "x"}, {"kmous", "\x1b[M"}}, true},
        {"the mouse's setup only",
         {{"cup", "x"}, {"XM", "\x1b[?1006;1000%?%p1%{1}%=%th%el%;"}},
         true},
        {"an empty mouse key", {{"kmous", ""}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Unlike the environment lookup, this one gives an empty string for a missing capability
        // too, so has_mouse sees no difference between absent and empty.
        const CapLookup cap = [&c](const char* name) {
            const auto it = c.caps.find(name);
            return it == c.caps.end() ? std::string() : it->second;
        };
        EXPECT_EQ(has_mouse(cap), c.want);
    }
}

TEST(TerminalCaps, ARefusedTerminalIsToldByWhatRefusedIt) {
    const struct {
        // The values follow setupterm's error codes: 1 for a description that was found but cannot
        // be used, 0 for a type that was not found, -1 for no database.
        int setup_error;
        // With 0 or -1, errno is looked at first: running out of file descriptors (EMFILE, ENFILE)
        // also keeps a description from being opened, and would otherwise be told as a missing
        // type or database. So -1 with EMFILE gives TooManyFiles, and -1 with ENOENT gives
        // NoDatabase.
        int errno_value;
        TerminalRefusal want;
    } setups[] = {
        {0, ENOENT, TerminalRefusal::Unknown},       {0, 0, TerminalRefusal::Unknown},
        {0, EMFILE, TerminalRefusal::TooManyFiles},  {0, ENFILE, TerminalRefusal::TooManyFiles},
        {-1, EMFILE, TerminalRefusal::TooManyFiles}, {-1, ENOENT, TerminalRefusal::NoDatabase},
        {1, 0, TerminalRefusal::NoCursor},
    };
    for (const auto& c : setups) {
        // These rows have no name, so the two input numbers identify the one that failed.
        SCOPED_TRACE(testing::Message() << c.setup_error << " " << c.errno_value);
        EXPECT_EQ(refusal_of_setup(c.setup_error, c.errno_value), c.want);
    }
    const struct {
        TerminalRefusal why;
        const char* term;
        // The whole sentence is compared, so any change of wording must be made here as well.
        // Every text but the one for NotSet quotes the type, as there is no name to quote when
        // TERM is missing.
        const char* want;
    } words[] = {
        {TerminalRefusal::NotSet, "", "TERM is not set: it must name the terminal type"},
        {TerminalRefusal::Unknown, "vt999",
         "unknown terminal type \"vt999\" (no description of it is installed)"},
        {TerminalRefusal::NoCursor, "dumb", "the terminal type \"dumb\" cannot place the cursor"},
        {TerminalRefusal::TooManyFiles, "xterm",
         "cannot read the description of the terminal type \"xterm\": too many files are open"},
        {TerminalRefusal::NoDatabase, "xterm",
         "cannot use the terminal type \"xterm\": no terminal descriptions are installed"},
    };
    for (const auto& c : words)
        EXPECT_EQ(refusal_text(c.why, c.term), c.want);
}

}  // namespace
}  // namespace pm
