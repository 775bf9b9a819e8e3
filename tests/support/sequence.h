// The one sequence matcher of the tests: an actual list against an expected
// one, entry by entry in order, where an expected entry marked optional
// matches one entry or none. On a mismatch the result prints both lists.
//
// Two kinds of list use it: message records against Expect entries (spy.h),
// and lines that describe messages against expected lines, where a leading
// '?' marks an optional one:
//
//   EXPECT_TRUE(pm::test::matches(notes(), {"?WM_CONTROL 102 LN_SETFOCUS",
//                                           "WM_CONTROL 102 LN_SELECT"}));
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace pm::test {

template <class Actual, class Expected>
struct SequenceRules {
    std::function<bool(const Actual&, const Expected&)> same;
    std::function<bool(const Expected&)> optional;
    std::function<std::string(const Actual&)> show_actual;
    std::function<std::string(const Expected&)> show_expected;  // optional entries marked
};

template <class Actual, class Expected>
::testing::AssertionResult match_sequence(const std::vector<Actual>& actual,
                                          const std::vector<Expected>& expected,
                                          const SequenceRules<Actual, Expected>& rules) {
    // can[i][j]: actual from i matches expected from j; optional entries
    // match zero or one entry.
    const std::size_t n = actual.size(), m = expected.size();
    std::vector<std::vector<char>> can(n + 1, std::vector<char>(m + 1, 0));
    can[n][m] = 1;
    for (std::size_t j = m; j-- > 0;) {
        for (std::size_t i = n + 1; i-- > 0;) {
            bool ok = i < n && rules.same(actual[i], expected[j]) && can[i + 1][j + 1];
            if (!ok && rules.optional(expected[j]))
                ok = can[i][j + 1] != 0;
            can[i][j] = ok;
        }
    }
    if (can[0][0])
        return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    failure << "sequence differs\n  expected:\n";
    for (const Expected& e : expected)
        failure << "    " << rules.show_expected(e) << "\n";
    failure << "  actual:\n";
    for (const Actual& a : actual)
        failure << "    " << rules.show_actual(a) << "\n";
    return failure;
}

// Lines against expected lines; an expected line starting with '?' is
// optional (the '?' is no part of it).
::testing::AssertionResult matches(const std::vector<std::string>& actual,
                                   const std::vector<std::string>& expected);

}  // namespace pm::test
