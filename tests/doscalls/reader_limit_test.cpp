// How many readers may read at once, from the sampled reads: more than the
// start only while the reads wait and the readers are behind the walk,
// fewer again while they are ahead, back to the start once the reads
// compute, never past the most.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doscalls/reader_limit.h"

namespace {

struct Sample {
    int cpu_percent;  // of the read's time
    bool blocked;
    bool behind;  // the walk caught up with the readers since the last sample
};

struct Case {
    const char* what;
    pm::ReaderCount count;
    std::vector<Sample> samples;
    std::vector<unsigned> limits;  // after each sample
};

// A read that waits for its file system: a tenth of its time on a CPU.
constexpr Sample kWaits{10, true, true};

TEST(ReaderLimitTest, GrowsWhileReadsWaitAndFallsBackWhenTheyCompute) {
    const Case cases[] = {
        {"waiting reads behind the walk grow it by a quarter, up to the most",
         {8, 32},
         {kWaits, kWaits, kWaits, kWaits, kWaits, kWaits, kWaits, kWaits},
         {10, 12, 15, 18, 22, 27, 32, 32}},
        {"from one, by one at a time", {1, 4}, {kWaits, kWaits, kWaits, kWaits}, {2, 3, 4, 4}},
        {"warm reads keep a CPU busy: it stays at the start",
         {8, 32},
         {{95, false, true}, {90, true, true}, {99, false, true}},
         {8, 8, 8}},
        {"a read only preempted did not wait, however little CPU it had",
         {8, 32},
         {{5, false, true}, {5, false, true}, {20, false, true}},
         {8, 8, 8}},
        {"readers ahead of the walk: fewer, by a fifth, down to the start",
         {8, 32},
         {kWaits,
          kWaits,
          kWaits,
          {10, true, false},
          {10, true, false},
          {10, true, false},
          {10, true, false}},
         {10, 12, 15, 12, 10, 8, 8}},
        {"reads that turn to computing bring it back to the start",
         {4, 16},
         {kWaits,
          kWaits,
          kWaits,
          {100, false, true},
          {100, false, true},
          {100, false, true},
          {100, false, true},
          {100, false, true}},
         {5, 6, 7, 7, 7, 7, 7, 4}},
        {"between waiting and computing it holds",
         {4, 16},
         {kWaits, {40, true, true}, {45, true, true}, {45, true, true}},
         {5, 5, 5, 5}},
        {"a fixed count never moves",
         {pm::ReaderCount(3)},
         {kWaits, kWaits, {100, false, true}},
         {3, 3, 3}},
    };
    for (const Case& c : cases) {
        pm::ReaderLimit limit(c.count);
        EXPECT_EQ(limit.now(), c.count.start) << c.what;
        std::vector<unsigned> got;
        for (const Sample& s : c.samples) {
            const unsigned before = limit.now();
            const bool changed =
                limit.sample(s.cpu_percent * 10'000, 1'000'000, s.blocked, s.behind);
            EXPECT_EQ(changed, limit.now() != before) << c.what;
            got.push_back(limit.now());
        }
        EXPECT_EQ(got, c.limits) << c.what;
    }
}

TEST(ReaderLimitTest, CpuBoundOnlyOnceSampled) {
    pm::ReaderLimit limit({2, 8});
    EXPECT_FALSE(limit.cpu_bound());  // no evidence yet: reads go as they may
    limit.sample(900'000, 1'000'000, false, false);
    EXPECT_TRUE(limit.cpu_bound());
    // A read that took no time tells nothing.
    EXPECT_FALSE(limit.sample(0, 0, true, true));
    EXPECT_TRUE(limit.cpu_bound());
}

}  // namespace
