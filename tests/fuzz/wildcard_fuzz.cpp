// libFuzzer target: the file-pattern matcher against a plain reading of its
// rules, written here on its own: '*' any run of characters, '?' one
// character or none at the end of the name or before a dot, ASCII case
// ignored, a trailing ".*" (and a trailing '.') also matching names without
// a dot, an empty pattern nothing. The input is the pattern, a NUL, then the names
// to try it on, NUL-separated; one matcher answers for all of them, so that
// what it keeps from one match cannot change the next.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "doscalls/wildcard.h"

namespace {

char fold(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether pattern p matches name n whole: a table of suffix against suffix.
bool plain_match(std::string_view p, std::string_view n) {
    const std::size_t w = n.size() + 1;
    // can[i * w + j]: p from i matches n from j.
    std::vector<char> can((p.size() + 1) * w, 0);
    can[p.size() * w + n.size()] = 1;
    for (std::size_t i = p.size(); i-- > 0;) {
        for (std::size_t j = n.size() + 1; j-- > 0;) {
            const bool more = j < n.size();
            bool ok = false;
            if (p[i] == '*') {
                ok = can[(i + 1) * w + j] || (more && can[i * w + j + 1]);
            } else if (p[i] == '?') {
                ok = (more && can[(i + 1) * w + j + 1]) ||
                     ((!more || n[j] == '.') && can[(i + 1) * w + j]);
            } else {
                ok = more && fold(p[i]) == fold(n[j]) && can[(i + 1) * w + j + 1];
            }
            can[i * w + j] = ok;
        }
    }
    return can[0] != 0;
}

bool reference(std::string_view spec, std::string_view name) {
    if (spec.empty())
        return false;
    if (plain_match(spec, name))
        return true;
    const bool dotless = name.find('.') == std::string_view::npos;
    if (dotless && spec.size() >= 2 && spec.substr(spec.size() - 2) == ".*")
        return plain_match(spec.substr(0, spec.size() - 2), name);
    if (dotless && spec.back() == '.')
        return plain_match(spec.substr(0, spec.size() - 1), name);
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t end = input.find('\0');
    const std::string_view spec = input.substr(0, end);
    std::vector<std::string_view> names;
    if (end == std::string_view::npos) {
        names.push_back(spec);  // the pattern tried on itself
    } else {
        std::string_view rest = input.substr(end + 1);
        while (true) {
            const std::size_t cut = rest.find('\0');
            names.push_back(rest.substr(0, cut));
            if (cut == std::string_view::npos)
                break;
            rest.remove_prefix(cut + 1);
        }
    }
    const pm::Wildcard w(spec);
    if (w.has_wildcards() != (spec.find_first_of("*?") != std::string_view::npos))
        __builtin_trap();
    for (std::string_view name : names) {
        if (w.match(name) != reference(spec, name))
            __builtin_trap();
    }
    return 0;
}
