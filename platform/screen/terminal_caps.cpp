/*
 * Judges pointer-shape support from environment variables alone; a multiplexer's variable
 * overrules the others.
 */
#include "screen/terminal_caps.h"

#include <cstdlib>
#include <cstring>

namespace pm {

bool pointer_shapes_supported(const EnvLookup& env) {
    if (env("TMUX") != nullptr || env("STY") != nullptr)
        return false;
    if (const char* k = env("KITTY_WINDOW_ID"); k != nullptr && *k != '\0')
        return true;
    if (const char* x = env("XTERM_VERSION"); x != nullptr) {
        // "XTerm(367)"
        const char* p = std::strchr(x, '(');
        // atoi stops at the bracket: "XTerm(367)" gives 367 and passes, "XTerm(366)" fails.
        return p != nullptr && std::atoi(p + 1) >= 367;
    }
    return false;
}

}  // namespace pm
