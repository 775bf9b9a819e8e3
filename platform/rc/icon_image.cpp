/*
 * Converts monochrome icons between a text picture, a vector of pixels and a byte image holding
 * two one-bit masks. The parser and the decoder build a local image and hand it over only once it
 * is complete, so a failed call leaves the caller's image as it was. Pixels run top to bottom in
 * memory but bottom-up in the bytes, and the encoder and decoder each turn the row number round.
 * Header fields go through byte-wise helpers, low byte first, so neither the host's byte order nor
 * alignment matters.
 */
#include "rc/icon_image.h"

namespace pm::rc {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 12;
constexpr std::size_t kColourTableSize = 6;
// 14 + 12 + 6 gives 32. The encoder puts the first mask here, and the decoder takes it as the
// least size that makes all its fixed header offsets readable.
constexpr std::size_t kBitsOffset = kFileHeaderSize + kInfoHeaderSize + kColourTableSize;
constexpr int kMaxSide = 255;

std::size_t row_stride(int width) {
    // Rounds up to whole 32-bit words: 32 pixels take 4 bytes, 33 take 8.
    return static_cast<std::size_t>((width + 31) / 32) * 4;
}

// Does no bounds check; the caller must have sized the buffer to hold both bytes.
void put16(std::vector<unsigned char>& out, std::size_t at, unsigned v) {
    out[at] = static_cast<unsigned char>(v & 0xFF);
    out[at + 1] = static_cast<unsigned char>((v >> 8) & 0xFF);
}

void put32(std::vector<unsigned char>& out, std::size_t at, unsigned long v) {
    put16(out, at, v & 0xFFFF);
    put16(out, at + 2, (v >> 16) & 0xFFFF);
}

unsigned get16(std::span<const unsigned char> b, std::size_t at) {
    return static_cast<unsigned>(b[at] | (b[at + 1] << 8));
}

unsigned long get32(std::span<const unsigned char> b, std::size_t at) {
    return get16(b, at) | (static_cast<unsigned long>(get16(b, at + 2)) << 16);
}

// The AND and XOR bits of each pixel state.
constexpr bool and_bit(IconPixel p) {
    // As AND and XOR, black is 0 0, white 0 1, transparent 1 0 and inverted 1 1. The pairs are
    // distinct, which lets decode_icon() recover each state.
    return p == IconPixel::transparent || p == IconPixel::inverted;
}
constexpr bool xor_bit(IconPixel p) {
    return p == IconPixel::white || p == IconPixel::inverted;
}

bool bit(std::span<const unsigned char> b, std::size_t row_start, int x) {
    // The leftmost pixel sits in the high bit: x = 10 reads byte 1 of the row, shifted right by 5.
    // The encoder's 0x80 mask must follow the same order.
    return (b[row_start + static_cast<std::size_t>(x / 8)] >> (7 - x % 8)) & 1;
}

}  // namespace

bool parse_icon_text(std::string_view text, IconImage& out, int& error_line, std::string& error) {
    IconImage img;
    int line_no = 0;
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        // A final newline leaves nothing to read and so adds no row, while an empty line anywhere
        // else counts as a row of width 0 and is refused.
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        ++line_no;
        // Without this, a CR LF ending would count as one more pixel in the width.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (img.height == 0) {
            img.width = static_cast<int>(line.size());
            if (img.width == 0 || img.width > kMaxSide) {
                error_line = line_no;
                error = "the first row must hold 1 to " + std::to_string(kMaxSide) + " pixels";
                return false;
            }
        } else if (static_cast<int>(line.size()) != img.width) {
            error_line = line_no;
            error = "row of " + std::to_string(line.size()) + " pixels, the first has " +
                    std::to_string(img.width);
            return false;
        }
        for (std::size_t i = 0; i < line.size(); ++i) {
            switch (line[i]) {
                case '#':
                    img.pixels.push_back(IconPixel::black);
                    break;
                case '.':
                    img.pixels.push_back(IconPixel::white);
                    break;
                case ' ':
                    img.pixels.push_back(IconPixel::transparent);
                    break;
                default:
                    error_line = line_no;
                    error = "column " + std::to_string(i + 1) +
                            ": a pixel is '#', '.' or ' ', not byte " +
                            std::to_string(static_cast<unsigned char>(line[i]));
                    return false;
            }
        }
        // The count is raised before the test, so 255 rows pass and the 256th fails.
        if (++img.height > kMaxSide) {
            error_line = line_no;
            error = "more than " + std::to_string(kMaxSide) + " rows";
            return false;
        }
    }
    // Only empty text gets here, because each line read either adds a row or returns an error.
    if (img.height == 0) {
        error_line = 1;
        error = "no pixels";
        return false;
    }
    img.x_hotspot = img.width / 2;
    img.y_hotspot = img.height / 2;
    out = std::move(img);
    return true;
}

bool encode_icon(const IconImage& image, std::vector<unsigned char>& out, std::string& error) {
    // The sides are bounded before they are multiplied, so the int product stays at or below 255 *
    // 255 = 65025 and cannot overflow.
    if (image.width <= 0 || image.height <= 0 || image.width > kMaxSide ||
        image.height > kMaxSide ||
        image.pixels.size() != static_cast<std::size_t>(image.width * image.height)) {
        error = "icon size out of range";
        return false;
    }
    const std::size_t stride = row_stride(image.width);
    const std::size_t mask = stride * static_cast<std::size_t>(image.height);
    // The zero fill already stands for black pixels and row padding, so the loop below only has to
    // set bits.
    std::vector<unsigned char> b(kBitsOffset + 2 * mask, 0);
    put16(b, 0, BFT_ICON);
    put32(b, 2, b.size());
    // Keeps the low 16 bits, so a hot spot of -1 is stored as 0xFFFF.
    put16(b, 6, static_cast<unsigned>(image.x_hotspot) & 0xFFFF);
    put16(b, 8, static_cast<unsigned>(image.y_hotspot) & 0xFFFF);
    put32(b, 10, kBitsOffset);
    put32(b, 14, kInfoHeaderSize);
    put16(b, 18, static_cast<unsigned>(image.width));
    // The height field covers both masks, so 32 rows are stored as 64; the decoder halves it
    // again.
    put16(b, 20, static_cast<unsigned>(image.height * 2));
    put16(b, 22, 1);
    put16(b, 24, 1);
    // Colour 0 black (already zero), colour 1 white.
    b[29] = b[30] = b[31] = 0xFF;
    for (int row = 0; row < image.height; ++row) {
        // The top row is stored last. For a 32 by 32 icon the stride is 4 and a mask is 128 bytes,
        // so row 0 has its XOR bits at 32 + 31 * 4 = 156 and its AND bits at 284.
        const std::size_t from_bottom = static_cast<std::size_t>(image.height - 1 - row);
        const std::size_t xor_row = kBitsOffset + from_bottom * stride;
        const std::size_t and_row = xor_row + mask;
        for (int x = 0; x < image.width; ++x) {
            const IconPixel p = image.at(x, row);
            const auto m = static_cast<unsigned char>(0x80u >> (x % 8));
            if (xor_bit(p))
                b[xor_row + static_cast<std::size_t>(x / 8)] |= m;
            if (and_bit(p))
                b[and_row + static_cast<std::size_t>(x / 8)] |= m;
        }
    }
    out = std::move(b);
    return true;
}

std::optional<IconImage> decode_icon(std::span<const unsigned char> bytes, std::string* error) {
    auto none = [&](const char* reason) -> std::optional<IconImage> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    if (bytes.size() < kBitsOffset)
        return none("shorter than the headers");
    if (get16(bytes, 0) != BFT_ICON)
        return none("not an \"IC\" icon");
    const unsigned long cb = get32(bytes, 2);
    // The lower bound keeps the header reads below inside the narrowed span, and the upper bound
    // is what first() requires. Bytes after cbSize are ignored.
    if (cb < kBitsOffset || cb > bytes.size())
        return none("cbSize outside the resource");
    const auto b = bytes.first(cb);
    if (get32(b, 14) != kInfoHeaderSize)
        return none("cbFix is not 12");
    const int width = static_cast<int>(get16(b, 18));
    const int cy = static_cast<int>(get16(b, 20));
    if (get16(b, 22) != 1 || get16(b, 24) != 1)
        return none("not one plane of one bit");
    if (width == 0 || cy == 0 || cy % 2 != 0)
        return none("bad width or height");
    const bool black_white =
        b[26] == 0 && b[27] == 0 && b[28] == 0 && b[29] == 0xFF && b[30] == 0xFF && b[31] == 0xFF;
    if (!black_white)
        return none("colour table is not black then white");
    const unsigned long off = get32(b, 10);
    const std::size_t stride = row_stride(width);
    const std::size_t mask = stride * static_cast<std::size_t>(cy / 2);
    // The offset is compared with cb first, since the unsigned subtraction would otherwise wrap.
    // Room for both masks then covers each bit the loop reads.
    if (off < kBitsOffset || off > cb || cb - off < 2 * mask)
        return none("bits outside the icon");

    IconImage img;
    img.width = width;
    img.height = cy / 2;
    // The cast to SHORT restores the sign, so 0xFFFF reads back as -1.
    img.x_hotspot = static_cast<SHORT>(get16(b, 6));
    img.y_hotspot = static_cast<SHORT>(get16(b, 8));
    img.pixels.reserve(static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height));
    for (int row = 0; row < img.height; ++row) {
        const std::size_t xor_row = off + static_cast<std::size_t>(img.height - 1 - row) * stride;
        const std::size_t and_row = xor_row + mask;
        for (int x = 0; x < width; ++x) {
            const bool a = bit(b, and_row, x);
            const bool x_ = bit(b, xor_row, x);
            img.pixels.push_back(a ? (x_ ? IconPixel::inverted : IconPixel::transparent)
                                   : (x_ ? IconPixel::white : IconPixel::black));
        }
    }
    return img;
}

}  // namespace pm::rc
