/*
 * Strips the '~' marks from a text in one pass and records the byte offset in the shown text where
 * the marked character begins; the key lookup decodes from that offset.
 */
#include "screen/mnemonic.h"

#include "screen/utf8.h"

namespace pm {

MnemonicText split_mnemonic(std::string_view text) {
    MnemonicText out;
    out.shown.reserve(text.size());
    bool marked = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '~') {
            out.shown += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '~') {
            out.shown += '~';
            ++i;
            continue;
        }
        // With "a~~b~c" the pair has already become one tilde, so shown ends as "a~bc" and at is
        // 3. A '~' as the last byte marks nothing and is dropped, so at least one byte follows at.
        if (!marked && i + 1 < text.size()) {
            out.at = out.shown.size();
            marked = true;
        }
    }
    return out;
}

char32_t mnemonic_of(std::string_view text) {
    const MnemonicText m = split_mnemonic(text);
    if (m.at == std::string::npos)
        return 0;
    const std::string_view rest = std::string_view(m.shown).substr(m.at);
    const Utf8Char u = decode_utf8(rest);
    return u.valid ? u.cp : static_cast<unsigned char>(rest[0]);
}

}  // namespace pm
