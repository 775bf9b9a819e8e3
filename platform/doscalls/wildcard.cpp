#include "doscalls/wildcard.h"

#include <algorithm>
#include <utility>

#include "core/ascii.h"

namespace pm {

namespace {

bool ends_with_ignoring_case(std::string_view name, std::string_view lower_suffix) {
    if (name.size() < lower_suffix.size())
        return false;
    const std::size_t off = name.size() - lower_suffix.size();
    for (std::size_t i = 0; i < lower_suffix.size(); ++i) {
        if (ascii_lower(name[off + i]) != lower_suffix[i])
            return false;
    }
    return true;
}

}  // namespace

Wildcard::Wildcard(std::string_view spec) {
    pat_.reserve(spec.size());
    for (char c : spec)
        pat_ += ascii_lower(c);
    wild_ = pat_.find_first_of("*?") != std::string::npos;
    if (pat_.empty()) {
        kind_ = Kind::Nothing;
    } else if (pat_ == "*" || pat_ == "*.*") {
        kind_ = Kind::All;
    } else if (pat_.size() > 2 && pat_[0] == '*' && pat_[1] == '.' &&
               pat_.find_first_of("*?.", 2) == std::string::npos) {
        kind_ = Kind::Suffix;  // "*.EXT": the name ends in ".ext"
        pat_.erase(0, 1);
    } else if (!wild_ && pat_.back() != '.') {
        kind_ = Kind::Exact;
    } else {
        kind_ = Kind::General;
        cur_.resize(pat_.size() + 1);
        next_.resize(pat_.size() + 1);
    }
}

bool Wildcard::match(std::string_view name) const {
    switch (kind_) {
        case Kind::Nothing:
            return false;
        case Kind::All:
            return true;
        case Kind::Suffix:
            return ends_with_ignoring_case(name, pat_);
        case Kind::Exact:
            return name.size() == pat_.size() && ends_with_ignoring_case(name, pat_);
        case Kind::General:
            break;
    }
    const std::string_view pat = pat_;
    if (general(pat, name))
        return true;
    // A trailing ".*" or '.' also matches a name without a dot by the rest
    // of the pattern; a name with one must match the whole pattern.
    if (name.find('.') != std::string_view::npos)
        return false;
    if (pat.size() >= 2 && pat.substr(pat.size() - 2) == ".*")
        return general(pat.substr(0, pat.size() - 2), name);
    if (pat.back() == '.')
        return general(pat.substr(0, pat.size() - 1), name);
    return false;
}

// Runs the pattern as a set of positions over the name, one step per
// character: linear in both lengths, whatever the number of stars.
bool Wildcard::general(std::string_view pat, std::string_view name) const {
    // pat is the pattern or a part of it: the sets have room for it.
    const std::size_t n = pat.size();
    char* cur = cur_.data();
    char* next = next_.data();
    std::fill(cur, cur + n + 1, 0);
    auto close = [&](char* set, std::size_t at) {
        // A '*' may match nothing; a '?' may match nothing at the end of the
        // name or before a dot.
        const bool optional_q = at == name.size() || name[at] == '.';
        for (std::size_t i = 0; i < n; ++i) {
            if (set[i] && (pat[i] == '*' || (pat[i] == '?' && optional_q)))
                set[i + 1] = 1;
        }
    };
    cur[0] = 1;
    close(cur, 0);
    for (std::size_t j = 0; j < name.size(); ++j) {
        std::fill(next, next + n + 1, 0);
        const char c = ascii_lower(name[j]);
        bool any = false;
        for (std::size_t i = 0; i < n; ++i) {
            if (!cur[i])
                continue;
            if (pat[i] == '*') {
                next[i] = 1;
                any = true;
            } else if (pat[i] == '?' || pat[i] == c) {
                next[i + 1] = 1;
                any = true;
            }
        }
        if (!any)
            return false;
        close(next, j + 1);
        std::swap(cur, next);
    }
    return cur[n] != 0;
}

}  // namespace pm
