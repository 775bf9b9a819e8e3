#include "pmwin/mnemonic.h"

namespace pm {

namespace {

// Decodes one UTF-8 character; a malformed byte stands for itself.
char32_t decode_one(std::string_view s) {
    if (s.empty())
        return 0;
    const auto b0 = static_cast<unsigned char>(s[0]);
    int len = b0 < 0x80           ? 1
              : (b0 >> 5) == 0x6  ? 2
              : (b0 >> 4) == 0xE  ? 3
              : (b0 >> 3) == 0x1E ? 4
                                  : 0;
    if (len <= 1 || static_cast<std::size_t>(len) > s.size())
        return b0;
    char32_t c = b0 & (0x7F >> len);
    for (int i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[static_cast<std::size_t>(i)]);
        if ((b & 0xC0) != 0x80)
            return b0;
        c = (c << 6) | (b & 0x3F);
    }
    return c;
}

}  // namespace

char32_t mnemonic_of(std::string_view text) {
    // "~~" stands for a tilde; the first "~x" marks the mnemonic.
    for (std::size_t i = text.find('~'); i != std::string_view::npos; i = text.find('~', i)) {
        if (i + 1 >= text.size())
            return 0;
        if (text[i + 1] != '~')
            return decode_one(text.substr(i + 1));
        i += 2;
    }
    return 0;
}

}  // namespace pm
