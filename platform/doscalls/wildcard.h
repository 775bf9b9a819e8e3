// File-pattern matching: '*' any run of characters, '?' one character or none
// at the end of the name or before a dot, ASCII case ignored; a trailing
// ".*" also matches names without a dot, a trailing '.' names without one;
// an empty pattern matches nothing.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/ascii.h"

namespace pm {

class Wildcard {
  public:
    explicit Wildcard(std::string_view spec);
    bool match(std::string_view name) const {
        // Every name, the directory pass's "*.*", is asked for most; then a
        // pattern's first letter, which most names of a file pass fail.
        if (kind_ == Kind::All)
            return true;
        if (head_ > 0 && (name.empty() || ascii_lower(name[0]) != pat_[0]))
            return false;
        return match_other(name);
    }
    bool has_wildcards() const { return wild_; }
    // The first character (ASCII letters in lower case) every name that
    // matches starts with, or -1 when names may start with any.
    int first_character() const {
        if (kind_ == Kind::Exact || head_ > 0)
            return static_cast<unsigned char>(pat_[0]);
        return -1;
    }

  private:
    enum class Kind { Nothing, All, Suffix, Exact, General };
    using Word = std::uint64_t;
    static constexpr std::size_t kBits = 64;
    bool match_other(std::string_view name) const;
    bool general(std::string_view name) const;
    void close(Word* set, bool optional_q) const;
    Kind kind_ = Kind::Nothing;
    std::string pat_;  // lower case
    bool wild_ = false;
    // The general match runs the pattern's positions 0..n as bit sets of
    // words_ words each (bit i: the name so far matches pat_[0, i)); all made
    // once with the pattern, in one block, so matching a name allocates and
    // clears nothing. The block: the positions holding '*', those holding
    // '?', two working sets, then for each class of character the positions
    // it steps past (class_of_[c]; class 0 for a character the pattern does
    // not hold: the '?'s alone).
    // A short pattern's block is held inline, a longer one's in sets_; the
    // classes are filled only for a general pattern, which most are not.
    static constexpr std::size_t kInlineWords = 24;
    std::size_t words_ = 0;
    std::array<std::uint8_t, 256> class_of_;
    mutable std::array<Word, kInlineWords> inline_{};
    mutable std::vector<Word> sets_;  // the working sets change as a name is matched
    Word* block() const { return sets_.empty() ? inline_.data() : sets_.data(); }
    const Word* star() const { return block(); }
    const Word* query() const { return block() + words_; }
    const Word* steps(unsigned char c) const {
        return block() + (4 + std::size_t{class_of_[c]}) * words_;
    }
    // Besides the whole pattern, a name without a dot matches when the part
    // before a trailing ".*" or '.' does: the position where that part ends.
    std::size_t dotless_end_ = 0;
    // The literal characters the pattern starts with (up to its first '*' or
    // '?', and not past dotless_end_) and those after its last one (none
    // where a name without a dot may match a shorter part): a name must start
    // and end with them, which most names fail at once.
    std::size_t head_ = 0;
    std::size_t tail_ = 0;
};

// The patterns asked for lately, each made once: a walk asks for the same
// two in every directory.
class WildcardCache {
  public:
    std::shared_ptr<const Wildcard> get(std::string_view spec);

  private:
    static constexpr std::size_t kKept = 4;
    struct Kept {
        std::string spec;
        std::shared_ptr<const Wildcard> pattern;
    };
    std::array<Kept, kKept> kept_;
    std::size_t next_ = 0;  // the place the next new one takes
};

}  // namespace pm
