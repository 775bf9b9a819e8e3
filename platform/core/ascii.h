// ASCII case, the only case the platform's names know: file names, wildcards
// font faces, mnemonics and list searches match ignoring it, whatever the host
// locale says.
#pragma once

#include <cstddef>
#include <string_view>

namespace pm {

constexpr char ascii_lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The same for a decoded character (a key, a mnemonic).
constexpr char32_t ascii_lower(char32_t c) {
    return (c >= U'A' && c <= U'Z') ? c - U'A' + U'a' : c;
}

constexpr bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ascii_lower(a[i]) != ascii_lower(b[i]))
            return false;
    }
    return true;
}

}  // namespace pm
