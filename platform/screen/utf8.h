// UTF-8, both ways: decoding one character from the start of a text, and
// encoding one code point. Every part of the platform that reads UTF-8
// decodes it here, so all of them agree on what is a character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pm {

// One character decoded from the start of a text.
struct Utf8Char {
    char32_t cp = 0;  // the character, when valid
    // Valid: the character's length. Invalid: the longest start of a
    // character there, at least one byte; stepping over it resynchronises.
    std::size_t bytes = 0;
    bool valid = false;
    // Invalid only because the text ends inside the character.
    bool truncated = false;
};

// Decodes strictly: overlong forms, surrogates, values past U+10FFFF, stray
// continuation bytes and the lead bytes C0, C1 and F5 to FF are invalid. An
// empty text gives an invalid result of no bytes.
constexpr Utf8Char decode_utf8(std::string_view s) {
    if (s.empty())
        return {};
    const auto b0 = static_cast<unsigned char>(s[0]);
    if (b0 < 0x80)
        return {b0, 1, true, false};
    std::size_t len = 0;
    char32_t cp = 0;
    unsigned char lo = 0x80;  // the range of the second byte
    unsigned char hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        cp = b0 & 0x0F;
        if (b0 == 0xE0)
            lo = 0xA0;  // overlong
        if (b0 == 0xED)
            hi = 0x9F;  // surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        cp = b0 & 0x07;
        if (b0 == 0xF0)
            lo = 0x90;  // overlong
        if (b0 == 0xF4)
            hi = 0x8F;  // past U+10FFFF
    } else {
        return {0, 1, false, false};
    }
    for (std::size_t i = 1; i < len; ++i) {
        if (i >= s.size())
            return {0, i, false, true};
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < (i == 1 ? lo : 0x80) || b > (i == 1 ? hi : 0xBF))
            return {0, i, false, false};
        cp = (cp << 6) | (b & 0x3F);
    }
    return {cp, len, true, false};
}

inline void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace pm
