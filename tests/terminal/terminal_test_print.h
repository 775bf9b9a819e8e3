// Readable gtest output for display events.
#pragma once

#include <ostream>

#include "terminal/cell_glyph.h"
#include "screen/display.h"
#include "terminal/screen_diff.h"

namespace pm {

// Gives gtest readable text for input events, diff runs and glyphs. Argument-dependent lookup
// finds the overloads, so they belong in namespace pm, and those that switch the shared stream to
// hex put it back to decimal.
inline void PrintTo(const KeyEvent& k, std::ostream* os) {
    *os << "Key{ch=U+" << std::hex << static_cast<unsigned long>(k.ch) << " vk=0x" << k.vk
        << " mods=" << static_cast<int>(k.mods) << std::dec << "}";
}

inline void PrintTo(const MouseEvent& m, std::ostream* os) {
    // Indexed by the action's numeric value, so the order must match the enum's and a new action
    // needs a name here.
    static const char* const kActions[] = {"Press", "Release", "Move", "WheelUp", "WheelDown"};
    *os << "Mouse{" << kActions[static_cast<int>(m.action)] << " button=" << m.button
        << " col=" << m.col << " row=" << m.row << " mods=" << static_cast<int>(m.mods) << "}";
}

inline void PrintTo(const ResizeEvent&, std::ostream* os) {
    *os << "Resize";
}
inline void PrintTo(const EndOfInput&, std::ostream* os) {
    *os << "EndOfInput";
}

inline void PrintTo(const InputEvent& e, std::ostream* os) {
    // Each alternative needs its own overload: one without would convert back to InputEvent and
    // recurse here.
    std::visit([os](const auto& v) { PrintTo(v, os); }, e);
}

inline void PrintTo(const DiffRun& r, std::ostream* os) {
    *os << "{row " << r.row << ", col " << r.col << ", cols " << r.cols << "}";
}

inline void PrintTo(const CellGlyph& g, std::ostream* os) {
    *os << "{U+" << std::hex << static_cast<unsigned long>(g.ch) << std::dec
        << " acs=" << static_cast<int>(g.acs) << " width=" << g.width
        << (g.replaced ? " replaced}" : "}");
}

}  // namespace pm
