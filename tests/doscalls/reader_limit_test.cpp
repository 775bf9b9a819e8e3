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
                const bool changed = limit.sample(1'000'000, r.blocked, r.behind, at);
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

TEST(ReaderLimitTest, WhereMoreReadersServeNoFasterATrialEndsSoonAndComesEverMoreSeldom) {
    // A server that takes calls in turn, and slows down when more than 8
    // wait at once: reads end 10 a millisecond with up to 8 readers, 3
    // with more.
    pm::ReaderLimit limit({8, 32});
    const auto per_ms = [](unsigned readers) { return readers <= 8 ? 10.0 : 3.0; };
    std::int64_t at = 0, above = 0;
    std::vector<std::int64_t> trials;  // when each began
    for (int i = 0; i < 20'000; ++i) {
        const unsigned now = limit.now();
        const auto step = static_cast<std::int64_t>(1e6 / per_ms(now));
        at += step;
        if (now > 8)
            above += step;
        limit.sample(1'000'000, true, true, at);
        EXPECT_LE(limit.now(), 16u);
        if (limit.now() > now)
            trials.push_back(at);
    }
    EXPECT_EQ(limit.now(), 8u);
    // Each trial fails by the time a round at 8's pace would have ended,
    // and the next slow read: they cost little.
    ASSERT_GE(trials.size(), 3u);
    const double per_trial_ns = pm::ReaderLimit::kRound * 1e6 / per_ms(8) + 1e6 / per_ms(16);
    EXPECT_LE(static_cast<double>(above), static_cast<double>(trials.size()) * per_trial_ns);
    EXPECT_LT(above * 50, at);
    // The rests between them grow, up to the longest.
    for (std::size_t t = 2; t < trials.size(); ++t) {
        EXPECT_GE(trials[t] - trials[t - 1], trials[t - 1] - trials[t - 2]) << "trial " << t;
    }
    EXPECT_GT(trials[2] - trials[1], trials[1] - trials[0]);
}

TEST(ReaderLimitTest, ReadsThatTurnToComputingBringItBackToTheStartAtOnce) {
    pm::ReaderLimit limit({4, 16});
    std::int64_t at = 0;
    for (unsigned i = 0; i < pm::ReaderLimit::kRound; ++i)
        limit.sample(1'000'000, true, true, at += 100'000);
    ASSERT_EQ(limit.now(), 8u);
    // Once most of the reads lately never block, whatever the round.
    unsigned samples = 0;
    while (limit.now() != 4u && samples < 100) {
        limit.sample(1'000'000, false, true, at += 100'000);
        ++samples;
    }
    EXPECT_EQ(limit.now(), 4u);
    EXPECT_TRUE(limit.cpu_bound());
    EXPECT_LT(samples, pm::ReaderLimit::kRound);
}

TEST(ReaderLimitTest, CpuBoundOnlyOnceSampled) {
    pm::ReaderLimit limit({2, 8});
    EXPECT_FALSE(limit.cpu_bound());  // no evidence yet: reads go as they may
    limit.sample(1'000'000, false, false, 1);
    EXPECT_TRUE(limit.cpu_bound());
    // A read that took no time tells nothing.
    EXPECT_FALSE(limit.sample(0, true, true, 2));
    EXPECT_TRUE(limit.cpu_bound());
    // Reads that block are no longer computing.
    for (int i = 0; i < 8; ++i)
        limit.sample(1'000'000, true, true, 3 + i);
    EXPECT_FALSE(limit.cpu_bound());
}

}  // namespace
