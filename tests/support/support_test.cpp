// The test support itself: the sequence matcher, over the spy's records and
// over lines, and the watchdog.
#include <thread>

#include <gtest/gtest.h>

#include "support/headless.h"
#include "support/sequence.h"
#include "support/spy.h"

namespace pm {
namespace {

using test::Expect;
using test::Msg;

// The mismatch part of the test names a window through the spy, which lives in the platform
// instance, so the fixture builds on HeadlessTest.
class SpyMatchTest : public test::HeadlessTest {};

TEST_F(SpyMatchTest, OptionalEntriesAndFieldsLeftOpen) {
    const HWND a = 0x10005, b = 0x10006;
    // The handles are bare numbers with no window behind them. The WM_SETFOCUS record carries b in
    // mp1, and the last record is the one that was posted.
    const std::vector<Msg> log = {
        {a, WM_CREATE, 0, 0, true},
        {a, WM_SETFOCUS, b, TRUE, true},
        {b, WM_COMMAND, 7, 0, false},
    };
    // The failing cases are named from the side of the expected list. "missing entry" leaves out
    // WM_SETFOCUS, so a log record is left over; "extra entry" adds WM_DESTROY, which is not
    // optional and finds no record.
    const struct {
        const char* what;
        std::vector<Expect> expected;
        bool ok;
    } cases[] = {
        {"exact",
         {Expect(a, WM_CREATE).sent(), Expect(a, WM_SETFOCUS).mp1(b).mp2(TRUE),
          Expect(b, WM_COMMAND).mp1(7).posted()},
         true},
        {"optional present",
         {Expect(a, WM_CREATE), Expect(a, WM_SETFOCUS).optional(), Expect(b, WM_COMMAND)},
         true},
        {"optional absent",
         {Expect(a, WM_CREATE), Expect(a, WM_ACTIVATE).optional(), Expect(a, WM_SETFOCUS),
          Expect(b, WM_COMMAND)},
         true},
        {"missing entry", {Expect(a, WM_CREATE), Expect(b, WM_COMMAND)}, false},
        {"extra entry",
         {Expect(a, WM_CREATE), Expect(a, WM_SETFOCUS), Expect(b, WM_COMMAND),
          Expect(b, WM_DESTROY)},
         false},
        {"wrong mp1",
         {Expect(a, WM_CREATE), Expect(a, WM_SETFOCUS), Expect(b, WM_COMMAND).mp1(8)},
         false},
        {"sent, not posted",
         {Expect(a, WM_CREATE), Expect(a, WM_SETFOCUS), Expect(b, WM_COMMAND).sent()},
         false},
        {"wrong window",
         {Expect(b, WM_CREATE), Expect(a, WM_SETFOCUS), Expect(b, WM_COMMAND)},
         false},
        {"order", {Expect(a, WM_SETFOCUS), Expect(a, WM_CREATE), Expect(b, WM_COMMAND)}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(static_cast<bool>(test::matches(log, c.expected)), c.ok);
    }
    // A mismatch shows both lists, with names given to windows.
    test::spy().name(a, "dialog");
    // The record has mp1 0, so asking for 3 forces the failure path, where the text with both
    // lists is built.
    const auto r = test::matches(log, {Expect(a, WM_CREATE).mp1(3)});
    const std::string text = r.message();
    EXPECT_NE(text.find("expected:"), std::string::npos);
    EXPECT_NE(text.find("actual:"), std::string::npos);
    EXPECT_NE(text.find("dialog WM_CREATE mp1=0x3"), std::string::npos);
    // The search starts at the message name because b was given no name here. Zero is expected as
    // a plain 0, other values with 0x.
    EXPECT_NE(text.find("WM_COMMAND mp1=0x7 mp2=0 posted"), std::string::npos);
}

// The same matcher over lines that describe messages: '?' marks an
// optional line.
TEST(SequenceMatchTest, LinesWithOptionalOnes) {
    // The line repeated at the end makes the choice for an optional entry matter: with "?select"
    // then "select" the optional takes the first one, and with "?select" three times one of the
    // three has to take none.
    const std::vector<std::string> seen = {"focus", "select", "select"};
    const struct {
        const char* what;
        std::vector<std::string> expected;
        bool ok;
    } cases[] = {
        {"exact", {"focus", "select", "select"}, true},
        {"optional present", {"?focus", "select", "select"}, true},
        {"optional absent", {"focus", "?enter", "select", "select"}, true},
        {"optional at the end, absent", {"focus", "select", "select", "?enter"}, true},
        {"optional matching one of a run", {"focus", "?select", "select"}, true},
        {"two optionals for one entry", {"focus", "?select", "?select", "?select"}, true},
        {"optional entries do not make a missing one", {"focus", "select"}, false},
        {"extra entry", {"focus", "select", "select", "enter"}, false},
        {"order", {"select", "focus", "select"}, false},
        {"a line is no prefix of another", {"focus", "sel", "select"}, false},
        {"nothing expected", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(static_cast<bool>(test::matches(seen, c.expected)), c.ok);
    }
    // With no actual lines the matcher's answer rests on the expected side alone: an empty list
    // succeeds at once, "?focus" is passed over as absent, and "focus" has nothing to match.
    const std::vector<std::string> none;
    EXPECT_TRUE(test::matches(none, {}));
    EXPECT_TRUE(test::matches(none, {"?focus"}));
    EXPECT_FALSE(test::matches(none, {"focus"}));
    // A mismatch shows both lists, the optional lines marked.
    const std::string text = test::matches(seen, {"?enter", "focus"}).message();
    // The '?' of the input is gone from the output and " (optional)" stands after the line
    // instead. The indents and newlines are part of the search, so a change to the layout in
    // match_sequence breaks these two checks.
    EXPECT_NE(text.find("expected:\n    enter (optional)\n    focus\n"), std::string::npos) << text;
    EXPECT_NE(text.find("actual:\n    focus\n    select\n    select\n"), std::string::npos) << text;
}

// The threadsafe style runs the death statement in a newly executed copy of the test program
// instead of a bare fork, which matters once threads are involved.
TEST(WatchdogDeathTest, AHangingTestIsAborted) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The loop never ends by itself, so the child can die only through the watchdog's 20 ms limit.
    // The text is matched against what the child wrote to standard error.
    EXPECT_DEATH(
        {
            test::Watchdog dog(std::chrono::milliseconds(20));
            for (;;)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        },
        "still running after 20 ms");
}

}  // namespace
}  // namespace pm
