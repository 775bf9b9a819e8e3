// File-spec matching: '*' any run of characters, '?' one character or none
// at the end of the name or before a dot, ASCII case ignored; a trailing
// ".*" also matches names without a dot, a trailing '.' names without one;
// an empty spec matches nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pm {

class Wildcard {
  public:
    explicit Wildcard(std::string_view spec);
    bool match(std::string_view name) const;
    bool has_wildcards() const { return wild_; }

  private:
    enum class Kind { Nothing, All, Suffix, Exact, General };
    bool general(std::string_view pat, std::string_view name) const;
    Kind kind_ = Kind::Nothing;
    std::string pat_;  // lower case
    bool wild_ = false;
    // The general match's position sets, made once with the pattern so that
    // matching a name allocates nothing.
    mutable std::vector<char> cur_;
    mutable std::vector<char> next_;
};

}  // namespace pm
