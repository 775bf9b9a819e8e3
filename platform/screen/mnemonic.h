// The mnemonic of a control or menu text: "~x" marks x, the first such mark
// counts, later single '~' are not shown, and "~~" shows a tilde itself. The
// one place that reads the rule: the painter draws what split_mnemonic()
// answers, and the dialog manager and menus match keys to mnemonic_of().
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pm {

struct MnemonicText {
    std::string shown;  // the text as drawn, without the marks
    // Where the mnemonic character starts in shown, or npos for none.
    std::size_t at = std::string::npos;
};

MnemonicText split_mnemonic(std::string_view text);

// The mnemonic character of a text ("~Close" -> 'C'), or 0. A byte after the
// '~' that begins no valid UTF-8 character stands for itself.
char32_t mnemonic_of(std::string_view text);

}  // namespace pm
