// The mnemonic of a control or menu text: the character after the first
// single '~' ("~~" stands for a tilde itself).
#pragma once

#include <string_view>

namespace pm {

// The mnemonic character of a text ("~Close" -> 'C'), or 0. A malformed
// UTF-8 byte after the '~' stands for itself.
char32_t mnemonic_of(std::string_view text);

}  // namespace pm
