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
    pat_.assign(spec);
    for (char& c : pat_)
        c = ascii_lower(c);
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
        const std::size_t n = pat_.size();
        words_ = n / kBits + 1;  // positions 0..n
        std::size_t classes = 1;
        class_of_.fill(0);
        for (const char ch : pat_) {
            const auto c = static_cast<unsigned char>(ch);
            // At most one class per byte value a folded pattern can hold.
            if (c != '*' && c != '?' && class_of_[c] == 0)
                class_of_[c] = static_cast<std::uint8_t>(classes++);
        }
        const std::size_t size = (4 + classes) * words_;
        if (size > kInlineWords)
            sets_.assign(size, 0);
        Word* const star = block();
        Word* const query = star + words_;
        Word* const steps = star + 4 * words_;
        for (std::size_t i = 0; i < n; ++i) {
            const auto c = static_cast<unsigned char>(pat_[i]);
            const Word bit = Word{1} << (i % kBits);
            const std::size_t w = i / kBits;
            if (c == '*') {
                star[w] |= bit;
            } else if (c == '?') {
                for (std::size_t k = 0; k < classes; ++k)
                    steps[k * words_ + w] |= bit;
                query[w] |= bit;
            } else {
                steps[class_of_[c] * words_ + w] |= bit;
            }
        }
        if (n >= 2 && pat_.compare(n - 2, 2, ".*") == 0)
            dotless_end_ = n - 2;
        else if (pat_.back() == '.')
            dotless_end_ = n - 1;
        else
            dotless_end_ = std::string::npos;
        head_ = std::min(pat_.find_first_of("*?"), dotless_end_);
        head_ = std::min(head_, n);
        if (dotless_end_ == std::string::npos)
            tail_ = n - 1 - pat_.find_last_of("*?");
    }
}

bool Wildcard::match_other(std::string_view name) const {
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
    return general(name);
}

// Adds to set what a '*' (always) or a '?' (at the end of the name or before
// a dot) reaches by matching nothing; a run of them is crossed in as many
// rounds as it is long.
void Wildcard::close(Word* set, bool optional_q) const {
    for (;;) {
        Word carry = 0;
        bool grew = false;
        for (std::size_t w = 0; w < words_; ++w) {
            const Word skip = set[w] & (star()[w] | (optional_q ? query()[w] : 0));
            const Word add = ((skip << 1) | carry) & ~set[w];
            carry = skip >> (kBits - 1);
            if (add) {
                set[w] |= add;
                grew = true;
            }
        }
        if (!grew)
            return;
    }
}

// Runs the pattern as a set of positions over the name, one step per
// character: linear in both lengths, whatever the number of stars. One run
// answers both for the whole pattern and for the part before a trailing
// ".*" or '.', which a name without a dot may match instead.
bool Wildcard::general(std::string_view name) const {
    if (name.size() < head_ || name.size() < tail_ ||
        !ends_with_ignoring_case(name.substr(0, head_), std::string_view(pat_).substr(0, head_)) ||
        !ends_with_ignoring_case(name, std::string_view(pat_).substr(pat_.size() - tail_)))
        return false;
    // The head matched: position head_ is the only one reached.
    Word* cur = block() + 2 * words_;
    Word* next = cur + words_;
    for (std::size_t w = 0; w < words_; ++w)
        cur[w] = 0;
    cur[head_ / kBits] = Word{1} << (head_ % kBits);
    close(cur, head_ == name.size() || name[head_] == '.');
    for (std::size_t j = head_; j < name.size(); ++j) {
        const Word* step_of = steps(static_cast<unsigned char>(ascii_lower(name[j])));
        Word carry = 0;
        Word any = 0;
        for (std::size_t w = 0; w < words_; ++w) {
            // A '*' stays where it is; a '?' or the same character steps on.
            const Word step = cur[w] & step_of[w];
            next[w] = (cur[w] & star()[w]) | (step << 1) | carry;
            carry = step >> (kBits - 1);
            any |= next[w];
        }
        if (!any)
            return false;
        close(next, j + 1 == name.size() || name[j + 1] == '.');
        std::swap(cur, next);
    }
    const std::size_t n = pat_.size();
    if ((cur[n / kBits] >> (n % kBits)) & 1)
        return true;
    if (dotless_end_ == std::string::npos || name.find('.') != std::string_view::npos)
        return false;
    return (cur[dotless_end_ / kBits] >> (dotless_end_ % kBits)) & 1;
}

std::shared_ptr<const Wildcard> WildcardCache::get(std::string_view spec) {
    for (const Kept& k : kept_) {
        if (k.pattern && k.spec == spec)
            return k.pattern;
    }
    auto made = std::make_shared<const Wildcard>(spec);
    Kept& k = kept_[next_];
    next_ = (next_ + 1) % kKept;
    k.spec.assign(spec);
    k.pattern = made;
    return made;
}

}  // namespace pm
