// How many readers may read at once, from the sampled reads: while the
// reads block and the readers are behind the walk, twice as many for a
// round on trial, kept only where they serve faster; fewer again while
// the readers are ahead; back to the start once the reads never block;
// never past the most.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "doscalls/reader_limit.h"

namespace {

// A round of samples alike: each read blocked or not, the readers behind
// the walk or not, and the reads ending so many per millisecond.
struct Round {
    bool blocked;
    bool behind;
    double per_ms;
};

struct Case {
    const char* what;
    pm::ReaderCount count;
    std::vector<Round> rounds;
    std::vector<unsigned> limits;  // after each round
};

// Reads that wait for their file system, behind the walk.
constexpr Round waits(double per_ms) {
    return {true, true, per_ms};
}

TEST(ReaderLimitTest, TriesMoreReadersWhileReadsBlockAndKeepsThemWhereTheyServeFaster) {
    const Case cases[] = {
        {"a disk that serves more the more wait: doubled while it pays, up to the most",
         {4, 24},
         {waits(10), waits(18), waits(30), waits(45), waits(45)},
         {8, 16, 24, 24, 24}},
        {"a server that takes calls in turn: back, and tried again only after a rest, "
         "each rest twice the last",
         {8, 32},
         std::vector<Round>(30, waits(10)),
         {16, 8, 8, 8, 8, 8, 8, 8, 8, 16, 8, 8,  8, 8, 8,
          8,  8, 8, 8, 8, 8, 8, 8, 8, 8,  8, 16, 8, 8, 8}},
        {"reads that never block stay at the start",
         {8, 32},
         {{false, true, 10}, {false, true, 50}},
         {8, 8}},
        {"readers ahead of the walk all round: fewer by a fifth, down to the start",
         {4, 16},
         {waits(10),
          waits(20),
          {true, false, 40},
          {true, false, 40},
          {true, false, 40},
          {true, false, 40},
          {true, false, 40},
          {true, false, 40},
          {true, false, 40}},
         {8, 16, 13, 11, 9, 8, 7, 6, 5}},
        {"a fixed count never moves", {pm::ReaderCount(3)}, {waits(10), waits(40)}, {3, 3}},
    };
    for (const Case& c : cases) {
        pm::ReaderLimit limit(c.count);
        EXPECT_EQ(limit.now(), c.count.start) << c.what;
        std::vector<unsigned> got;
        std::int64_t at = 1'000'000'000;
        for (const Round& r : c.rounds) {
            const auto step = static_cast<std::int64_t>(1e6 / r.per_ms);
            for (unsigned i = 0; i < pm::ReaderLimit::kRound; ++i) {
                at += step;
                const unsigned before = limit.now();
                const bool changed = limit.sample(100'000, 1'000'000, r.blocked, r.behind, at);
                EXPECT_EQ(changed, limit.now() != before) << c.what;
                // The limit moves only when a round ends.
                if (i + 1 < pm::ReaderLimit::kRound) {
                    EXPECT_EQ(limit.now(), before) << c.what << ", sample " << i;
                }
            }
            got.push_back(limit.now());
        }
        EXPECT_EQ(got, c.limits) << c.what;
    }
}

TEST(ReaderLimitTest, ReadsThatTurnToComputingBringItBackToTheStartAtOnce) {
    pm::ReaderLimit limit({4, 16});
    std::int64_t at = 0;
    for (unsigned i = 0; i < pm::ReaderLimit::kRound; ++i)
        limit.sample(100'000, 1'000'000, true, true, at += 100'000);
    ASSERT_EQ(limit.now(), 8u);
    // Once most of the reads lately never block, whatever the round.
    unsigned samples = 0;
    while (limit.now() != 4u && samples < 100) {
        limit.sample(1'000'000, 1'000'000, false, true, at += 100'000);
        ++samples;
    }
    EXPECT_EQ(limit.now(), 4u);
    EXPECT_TRUE(limit.cpu_bound());
    EXPECT_LT(samples, pm::ReaderLimit::kRound);
}

TEST(ReaderLimitTest, CpuBoundOnlyOnceSampled) {
    pm::ReaderLimit limit({2, 8});
    EXPECT_FALSE(limit.cpu_bound());  // no evidence yet: reads go as they may
    limit.sample(900'000, 1'000'000, false, false, 1);
    EXPECT_TRUE(limit.cpu_bound());
    // A read that took no time tells nothing.
    EXPECT_FALSE(limit.sample(0, 0, true, true, 2));
    EXPECT_TRUE(limit.cpu_bound());
    // Reads that block are no longer computing.
    for (int i = 0; i < 8; ++i)
        limit.sample(900'000, 1'000'000, true, true, 3 + i);
    EXPECT_FALSE(limit.cpu_bound());
}

}  // namespace
