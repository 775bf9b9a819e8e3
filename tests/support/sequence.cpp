/*
 * Supplies the rules by which match_sequence compares plain lines, with a leading '?' as the mark
 * of an optional one.
 */
#include "support/sequence.h"

namespace pm::test {

namespace {

bool optional_line(const std::string& e) {
    return !e.empty() && e[0] == '?';
}

}  // namespace

::testing::AssertionResult matches(const std::vector<std::string>& actual,
                                   const std::vector<std::string>& expected) {
    const SequenceRules<std::string, std::string> rules{
        [](const std::string& a, const std::string& e) {
            // The mark is cut off before comparing, so "?WM_SIZE" matches the line "WM_SIZE" and
            // no other.
            return optional_line(e) ? a == e.substr(1) : a == e;
        },
        optional_line,
        [](const std::string& a) { return a; },
        [](const std::string& e) { return optional_line(e) ? e.substr(1) + " (optional)" : e; },
    };
    return match_sequence(actual, expected, rules);
}

}  // namespace pm::test
