// File-spec matching: '*' any run of characters, '?' one character or none
// at the end of the name or before a dot, ASCII case ignored; a trailing
// ".*" also matches names without a dot, a trailing '.' names without one;
// an empty spec matches nothing.
#pragma once

#include <string>
#include <string_view>

namespace pm {

class Wildcard {
  public:
    explicit Wildcard(std::string_view spec);
    bool match(std::string_view name) const;
    bool has_wildcards() const { return wild_; }

  private:
    enum class Kind { Nothing, All, Suffix, Exact, General };
    static bool general(std::string_view pat, std::string_view name);
    Kind kind_ = Kind::Nothing;
    std::string pat_;  // lower case
    bool wild_ = false;
};

}  // namespace pm
