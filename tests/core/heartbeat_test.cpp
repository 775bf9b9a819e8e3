// The heartbeat of long work: listeners paced by their intervals, the work's
// start and end, the stop, and what is noted for the progress.
#include "core/heartbeat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/clock.h"
#include "core/platform.h"

namespace pm {
namespace {

class HeartbeatTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Platform::get().reset();
        svc<Clock>().set_manual(1'000'000);
    }
    void TearDown() override { Platform::get().reset(); }
    Heartbeat& heart() { return svc<Heartbeat>(); }
    void advance(std::uint64_t ms) { svc<Clock>().advance(ms); }
};

TEST_F(HeartbeatTest, ListenersRunAtMostOncePerInterval) {
    // Time steps between beats, and how often each listener (every 20 ms and
    // every 66 ms) has run after them.
    const struct {
        std::uint64_t step_ms;
        int beats;
        int fast, slow;
    } steps[] = {
        {0, 1, 1, 1},    // the first beat finds both due
        {0, 100, 1, 1},  // no time passes: nothing more
        {19, 1, 1, 1},   // at 19 ms
        {1, 1, 2, 1},    // at 20 ms: the fast one
        {20, 2, 4, 1},   // at 40 and 60 ms
        {10, 1, 4, 2},   // at 70 ms: the slow one, 70 ms after its last run
        {500, 1, 5, 3},  // a long step runs each once, not once per interval
    };
    int fast = 0, slow = 0;
    heart().listen(20, [&] { ++fast; });
    heart().listen(66, [&] { ++slow; });
    for (const auto& s : steps) {
        for (int i = 0; i < s.beats; ++i) {
            advance(s.step_ms);
            heart().beat();
        }
        EXPECT_EQ(fast, s.fast) << "after steps of " << s.step_ms;
        EXPECT_EQ(slow, s.slow) << "after steps of " << s.step_ms;
    }
}

TEST_F(HeartbeatTest, IntervalsChangeAndListenersGo) {
    int runs = 0;
    const int id = heart().listen(1000, [&] { ++runs; });
    heart().beat();
    EXPECT_EQ(runs, 1);
    advance(10);
    heart().beat();
    EXPECT_EQ(runs, 1);
    heart().set_interval(id, 0);  // every beat
    heart().beat();
    heart().beat();
    EXPECT_EQ(runs, 3);
    heart().forget(id);
    advance(5000);
    heart().beat();
    EXPECT_EQ(runs, 3);
}

TEST_F(HeartbeatTest, AListenerThatBeatsOrForgetsItselfIsSafe) {
    int outer = 0, inner = 0, once = 0;
    // A refresh that paints a list beats again: no second run inside the first.
    heart().listen(0, [&] {
        ++outer;
        heart().beat();
    });
    heart().listen(0, [&] { ++inner; });
    int self = 0;
    self = heart().listen(0, [&] {
        ++once;
        heart().forget(self);
    });
    heart().beat();
    heart().beat();
    EXPECT_EQ(outer, 2);
    EXPECT_EQ(inner, 2);
    EXPECT_EQ(once, 1);
}

TEST_F(HeartbeatTest, AStopHoldsFromTheKeyToTheEndOfTheWork) {
    EXPECT_FALSE(heart().working());
    heart().stop();  // no work: nothing to stop
    EXPECT_FALSE(heart().stopped());
    EXPECT_TRUE(heart().beat());

    heart().begin();
    EXPECT_TRUE(heart().working());
    EXPECT_TRUE(heart().beat());
    heart().stop();
    EXPECT_TRUE(heart().stopped());
    EXPECT_FALSE(heart().beat());
    EXPECT_FALSE(heart().beat()) << "it stays stopped";
    heart().end();
    EXPECT_FALSE(heart().stopped());
    EXPECT_TRUE(heart().beat());

    // The next work starts afresh.
    heart().begin();
    EXPECT_FALSE(heart().stopped());
    heart().end();
}

TEST_F(HeartbeatTest, ProgressIsWhatWasNotedDuringTheWork) {
    heart().note_place("C:\\BEFORE");  // outside the work: not kept
    heart().begin();
    EXPECT_EQ(heart().lines(), -1);
    EXPECT_EQ(heart().place(), "");
    heart().note_lines(0);
    heart().note_lines(17);
    heart().note_place("C:\\USR\\LIB");
    EXPECT_EQ(heart().lines(), 17);
    EXPECT_EQ(heart().place(), "C:\\USR\\LIB");
    heart().end();
    EXPECT_EQ(heart().lines(), -1);
    EXPECT_EQ(heart().place(), "");
}

// The work's first lines wake a listener that asked for them that long
// after they are noted, once per work, whatever its interval; ran() starts
// a listener's interval afresh.
TEST_F(HeartbeatTest, TheWorksFirstLinesWakeTheListenersThatAsked) {
    int eager = 0, plain = 0;
    const int id = heart().listen(
        66, [&] { ++eager; }, 4);
    heart().listen(66, [&] { ++plain; });
    heart().beat();  // both run once at the start
    enum Do { Begin, End, Lines, Ran };
    const struct {
        Do what;
        int lines;           // for Lines
        std::uint64_t step;  // then this much time passes, and a beat
        int eager, plain;    // runs so far
    } steps[] = {
        {Lines, 3, 10, 1, 1},  // no work yet: no wake
        {Begin, 0, 1, 1, 1},   // at 11 ms
        {Lines, 0, 1, 1, 1},   // an empty list is no lines
        {Lines, 1, 3, 1, 1},   // the first line at 12 ms; at 15 ms not yet
        {Lines, 2, 1, 2, 1},   // at 16 ms, 4 ms after it
        {Lines, 3, 30, 2, 1},  // later lines do not wake it again
        {Lines, 4, 20, 2, 2},  // at 66 ms the plain one is due; the eager ran at 16
        {End, 0, 0, 2, 2},    {Begin, 0, 10, 2, 2},  // another work, at 76 ms
        {Lines, 5, 4, 3, 2},   // its first lines wake the eager one again, at 80 ms
        {Lines, 6, 50, 3, 2},  // at 130 ms
        {Ran, 0, 6, 3, 3},     // ran another way at 130 ms; at 136 the plain one
        {Lines, 7, 20, 3, 3},  // at 156 ms: 76 ms after its run at 80, but 26 after 130
        {Lines, 8, 40, 4, 3},  // at 196 ms: 66 after 130
    };
    for (const auto& s : steps) {
        switch (s.what) {
            case Begin:
                heart().begin();
                break;
            case End:
                heart().end();
                break;
            case Lines:
                heart().note_lines(s.lines);
                break;
            case Ran:
                heart().ran(id);
                break;
        }
        advance(s.step);
        heart().beat();
        EXPECT_EQ(eager, s.eager) << "step " << (&s - steps);
        EXPECT_EQ(plain, s.plain) << "step " << (&s - steps);
    }
}

TEST_F(HeartbeatTest, AfterAStopThePlaceIsTheLastOneRead) {
    heart().begin();
    heart().note_place("C:\\USR\\LIB");
    heart().stop();
    // The walk unwinds, asking for the later drives: none of them was read.
    heart().note_place("D:\\");
    heart().note_place("E:\\");
    EXPECT_EQ(heart().place(), "C:\\USR\\LIB");
    heart().end();
}

TEST_F(HeartbeatTest, DirectoriesNotSearchedAreCountedForOneWork) {
    heart().note_too_long();  // outside the work: not kept
    heart().note_unreadable();
    const std::uint64_t before = heart().work_serial();
    heart().begin();
    EXPECT_NE(heart().work_serial(), before);
    EXPECT_EQ(heart().too_long(), 0);
    EXPECT_EQ(heart().unreadable(), 0);
    heart().note_too_long();
    heart().note_too_long();
    heart().note_unreadable();
    heart().stop();
    heart().note_unreadable();  // still the same work
    EXPECT_EQ(heart().too_long(), 2);
    EXPECT_EQ(heart().unreadable(), 2);
    heart().end();
    EXPECT_EQ(heart().too_long(), 0);
    EXPECT_EQ(heart().unreadable(), 0);
    const std::uint64_t first = heart().work_serial();
    heart().begin();
    EXPECT_NE(heart().work_serial(), first) << "the next work is told apart";
    EXPECT_EQ(heart().too_long(), 0);
    heart().end();
}

}  // namespace
}  // namespace pm
