// The device's public fonts: what GpiQueryFonts lists and what a logical
// font is realised from. The terminal device draws every character in one
// 8 x 16 pixel cell, so its bitmap fonts are the ones whose metrics fit that
// cell. Tests replace the service to offer fonts of their own.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include <os2.h>

#include "core/platform.h"

namespace pm {

class FontTable : public Service {
  public:
    // The terminal device's fonts.
    FontTable();
    // A device with exactly these fonts, in this order.
    explicit FontTable(std::vector<FONTMETRICS> fonts) : fonts_(std::move(fonts)) {}

    const std::vector<FONTMETRICS>& fonts() const { return fonts_; }

    // The font a logical font's attributes select, or nullopt when none
    // matches (the presentation space then draws in the default font).
    std::optional<FONTMETRICS> match(const FATTRS& attrs) const;

    // The font a presentation space draws in before any logical font is set.
    static const FONTMETRICS& default_font();

  private:
    std::vector<FONTMETRICS> fonts_;
};

// Face names compare exactly, ignoring ASCII case; the comparison stops at
// the first NUL or after FACESIZE characters.
bool same_face(std::string_view a, const CHAR (&face)[FACESIZE]);

// Describes one font of a device: the fields a program reads, the rest zero.
struct FontSpec {
    std::string_view face;
    bool outline = false;
    LONG max_baseline_ext = 0;
    LONG ave_char_width = 0;
    LONG match = 0;
    SHORT point_size = 0;  // tenths of a point
    USHORT selection = 0;
    USHORT registry = 0;
};
FONTMETRICS make_font(const FontSpec& spec);

}  // namespace pm
