// The monochrome icon format ("IC") as a value: a picture of black, white,
// transparent and inverting pixels that encodes to the platform's icon
// resource and decodes back. The picture's text form, one character a pixel,
// is the reviewable source the resource compiler reads.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <os2.h>

namespace pm::rc {

enum class IconPixel : unsigned char { black, white, transparent, inverted };

struct IconImage {
    int width = 0;
    int height = 0;
    int x_hotspot = 0;
    int y_hotspot = 0;              // from the bottom, as the platform counts
    std::vector<IconPixel> pixels;  // rows top to bottom, width pixels each

    IconPixel at(int x, int row_from_top) const {
        return pixels[static_cast<std::size_t>(row_from_top) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
    bool operator==(const IconImage&) const = default;
};

// Reads the text form: every line one row, top row first, '#' black,
// '.' white, ' ' transparent, every line as wide as the first (a line whose
// trailing blanks an editor dropped is refused). The hot spot is the centre. On failure answers
// false with the 1-based line and the reason.
bool parse_icon_text(std::string_view text, IconImage& out, int& error_line, std::string& error);

// Encodes the image: file header, info header, black and white colour table,
// then the XOR mask rows and above them the AND mask rows, bottom-up, each
// row padded to 4 bytes. Width and height at most 255 pixels.
bool encode_icon(const IconImage& image, std::vector<unsigned char>& out, std::string& error);

// Decodes a one-bit "IC" icon; std::nullopt with a reason when the header,
// the colour table or the bits do not fit.
std::optional<IconImage> decode_icon(std::span<const unsigned char> bytes,
                                     std::string* error = nullptr);

}  // namespace pm::rc
