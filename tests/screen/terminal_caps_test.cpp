// Pointer shapes only where the terminal is known to have them.
#include "screen/terminal_caps.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace pm {
namespace {

// The cases fix three rules: XTerm counts from 367 on, so 366 is refused; a variable that is set
// but empty counts as absent; and TMUX or STY overrules the terminal outside.
TEST(TerminalCaps, PointerShapesFromEnvironment) {
    using Env = std::map<std::string, std::string>;
    struct {
        const char* name;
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
        SCOPED_TRACE(c.name);
        const Env& env = c.env;
        // Stands in for getenv, so the real environment cannot sway the result. An unset name
        // gives null and an empty one gives "". The pointer stays valid because env outlives the
        // call.
        const bool got = pointer_shapes_supported([&env](const char* name) -> const char* {
            const auto it = env.find(name);
            return it == env.end() ? nullptr : it->second.c_str();
        });
        EXPECT_EQ(got, c.want);
    }
}

}  // namespace
}  // namespace pm
