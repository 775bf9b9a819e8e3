// What a terminal can do beyond its terminfo entry, judged from the
// environment it gives its programs.
#pragma once

#include <functional>

namespace pm {

// Looks up an environment variable (nullptr when unset).
using EnvLookup = std::function<const char*(const char*)>;

// The mouse pointer's shape can be set with OSC 22 ("watch", "default"):
// kitty, and xterm from patch 367 on, say so through KITTY_WINDOW_ID and
// XTERM_VERSION. Behind tmux or screen (TMUX, STY) the sequence would reach
// some other terminal, so then never.
bool pointer_shapes_supported(const EnvLookup& env);

}  // namespace pm
