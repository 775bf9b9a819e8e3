// The read-ahead's planner against a pool that reads nothing: each case
// is a walk told step by step (the walk reads a directory, a reader answers,
// the walk reaches a directory) with what the planner must have handed out
// and decided after each step. No thread, no clock, no file.
#include <gtest/gtest.h>
#include <dirent.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <os2.h>

#include "doscalls/dir_id.h"
#include "doscalls/listing.h"
#include "doscalls/read_planner.h"
#include "doscalls/reader_pool.h"

namespace {

using pm::DirId;
using pm::Listing;
using pm::ReadPlanner;
using State = pm::ReadPlanner::State;
using Step = pm::ReadPlanner::Step;

constexpr int kDrive = 2;

// A listing of rel on the drive: the names in the order given, those in
// dirs directories. A reader's listing has the record of every entry; the
// walk's own only their types.
std::shared_ptr<Listing> listing_of(const std::string& rel, const std::vector<std::string>& names,
                                    const std::vector<std::string>& dirs, bool prepared,
                                    std::uint64_t at_ms = 0) {
    auto l = std::make_shared<Listing>();
    l->id = {kDrive, rel};
    l->exact = true;
    l->prepared = prepared;
    l->records_at = at_ms;
    for (const std::string& n : names) {
        const bool dir = std::find(dirs.begin(), dirs.end(), n) != dirs.end();
        l->add(n.c_str(), n.size(), dir ? DT_DIR : DT_REG);
        if (!prepared)
            continue;
        FILEFINDBUF rec{};
        rec.attrFile = dir ? FILE_DIRECTORY : FILE_ARCHIVED;
        l->entries.back().record = static_cast<std::uint32_t>(l->records.size());
        std::memcpy(l->records.emplace_back().head, &rec, sizeof(Listing::Record::head));
    }
    return l;
}

// Reads nothing: what is submitted waits until the test answers it.
class FakePool : public pm::ReadPool {
  public:
    void submit(std::vector<pm::ReadRequest>& requests) override {
        const std::size_t n = std::min(requests.size(), room);
        for (std::size_t i = 0; i < n; ++i)
            pending.push_back(std::move(requests[i]));
        requests.erase(requests.begin(), requests.begin() + static_cast<std::ptrdiff_t>(n));
        room -= n;
    }
    void collect(std::vector<pm::PreparedDir>& out, std::size_t least) override {
        if (answers.size() < std::max<std::size_t>(least, 1))
            return;
        for (pm::PreparedDir& a : answers)
            out.push_back(std::move(a));
        answers.clear();
    }
    bool wait(std::chrono::milliseconds) override { return !answers.empty(); }
    std::size_t answered() const override { return answers.size(); }
    unsigned readers() const override { return reader_count; }
    std::uint64_t begun_through() const override {
        if (!begun)
            return 0;
        std::uint64_t last = 0;
        for (const pm::ReadRequest& r : pending)
            last = std::max(last, r.ticket);
        return last;
    }
    bool withdraw(std::uint64_t ticket) override {
        const auto it = std::find_if(pending.begin(), pending.end(),
                                     [&](const pm::ReadRequest& r) { return r.ticket == ticket; });
        if (begun || it == pending.end())
            return false;
        pending.erase(it);
        return true;
    }
    void cancel() override {
        pending.clear();
        answers.clear();
        ++cancels;
    }

    // Answers the request for rel; false when there is none.
    bool answer(const std::string& rel, std::shared_ptr<Listing> l, bool usable) {
        const auto it = std::find_if(pending.begin(), pending.end(),
                                     [&](const pm::ReadRequest& r) { return r.id.rel == rel; });
        if (it == pending.end())
            return false;
        pm::PreparedDir d;
        d.ticket = it->ticket;
        d.read = l != nullptr;
        d.usable = usable;
        d.listing = l ? std::move(l) : std::make_shared<Listing>();
        answers.push_back(std::move(d));
        pending.erase(it);
        return true;
    }
    // The requests not yet answered, in the order given: "a b a/x".
    std::string outstanding() const {
        std::string s;
        for (const pm::ReadRequest& r : pending)
            s += (s.empty() ? "" : " ") + r.id.rel;
        return s;
    }

    std::vector<pm::ReadRequest> pending;
    std::vector<pm::PreparedDir> answers;
    std::size_t room = ~std::size_t{0};
    bool begun = true;  // whether a reader began every request handed over
    int cancels = 0;
    unsigned reader_count = 0;  // how many the pool lets read at once
};

struct Act {
    enum Kind {
        list,       // the walk read dir to its end itself
        answer,     // a reader answers for dir: its listing (names, of them dirs)
        unread,     // a reader answers that dir could not be prepared
        unsettled,  // a reader answers with a listing too fresh to use
        reach,      // the walk is at dir
        collect,    // the planner takes in what came
        clock,      // the steady clock is now at ms
    } kind;
    std::string dir;
    std::vector<std::string> names = {};
    std::vector<std::string> dirs = {};
    std::optional<Step> step = std::nullopt;           // reach: the answer
    std::optional<std::string> handed = std::nullopt;  // after it: the pool's outstanding requests
    std::string states = "";  // after it: "dir:state ..." (state: queued, reading, ready,
                              // left, taken, none)
    std::uint64_t ms = 0;
};

struct Case {
    const char* name;
    pm::PlannerSettings settings;
    std::vector<Act> acts;
    // At the end.
    unsigned long long taken = 0, overtaken = 0, evicted = 0, stale = 0;
    bool begun = true;  // the readers begin what they are handed at once
};

pm::PlannerSettings settings(std::size_t depth, std::size_t lead, bool patient = false,
                             std::size_t window_dirs = 64, std::size_t queue_limit = 64) {
    pm::PlannerSettings s;
    s.depth = depth;
    s.lead = lead;
    s.patient = patient;
    s.window_dirs = window_dirs;
    s.queue_limit = queue_limit;
    s.listing_life_ms = 1000;
    return s;
}

const char* name_of(State s) {
    switch (s) {
        case State::queued:
            return "queued";
        case State::reading:
            return "reading";
        case State::ready:
            return "ready";
        case State::left:
            return "left";
        case State::taken:
            return "taken";
    }
    return "?";
}

std::string states_of(const ReadPlanner& p, const std::string& wanted) {
    std::istringstream in(wanted);
    std::string item, out;
    while (in >> item) {
        const std::string dir = item.substr(0, item.find(':'));
        const auto s = p.state_of({kDrive, dir == "-" ? "" : dir});
        out += (out.empty() ? "" : " ") + dir + ":" + (s ? name_of(*s) : "none");
    }
    return out;
}

const std::vector<std::string> kSix = {"a", "b", "c", "d", "e", "f"};

const Case kCases[] = {
    {"the nearest directories go first, a few at a time",
     settings(4, 0),
     {
         {Act::reach, "", {}, {}, Step::read, ""},
         {Act::list, "", kSix, kSix, {}, "a b c d"},
         {Act::answer, "a"},
         {Act::answer, "b"},
         {Act::answer, "c"},
         // Three answers in, one read still under way: the pool is topped up.
         {Act::reach, "a", {}, {}, Step::take, "d e f", "a:taken b:ready c:ready"},
     },
     1},
    {"a reader's listing plans its subdirectories before the next sibling",
     settings(2, 0),
     {
         {Act::reach, "", {}, {}, Step::read},
         {Act::list, "", {"a", "b", "x"}, {"a", "b"}, {}, "a b"},
         {Act::answer, "a", {"m", "s", "t"}, {"s", "t"}},
         {Act::reach, "a", {}, {}, Step::take, "b a/s", "a/s:reading a/t:queued b:reading"},
     },
     1},
    {"what the walk has gone past is dropped, its answers too",
     settings(4, 0),
     {
         {Act::reach, "", {}, {}, Step::read},
         {Act::list, "", kSix, kSix, {}, "a b c d"},
         {Act::reach, "c", {}, {}, Step::wait, "a b c d", "a:none b:none c:reading d:reading"},
         {Act::answer, "a"},
         {Act::answer, "c"},
         {Act::reach, "c", {}, {}, Step::take, "b d e f", "a:none c:taken e:reading"},
         // Gone past d and e while they are read: their answers are dropped.
         {Act::reach, "f", {}, {}, Step::wait, "b d e f", "d:none e:none f:reading"},
         {Act::answer, "e"},
         {Act::collect, "", {}, {}, {}, "b d f", "e:none f:reading"},
     },
     1},
    {"the walk reads itself what no reader has begun, and waits for one begun",
     settings(1, 0),
     {
         {Act::reach, "", {}, {}, Step::read},
         {Act::list, "", {"a", "b", "c"}, {"a", "b", "c"}, {}, "a"},
         {Act::reach, "a", {}, {}, Step::wait, "a"},
         {Act::answer, "a"},
         {Act::reach, "a", {}, {}, Step::take, "b"},
         {Act::reach, "c", {}, {}, Step::read, "b", "b:none c:taken"},
         // Reached again (the walk's second pass): it reads it, or keeps it.
         {Act::reach, "c", {}, {}, Step::read},
     },
     1,
     1},
    {"what was handed out but not begun is read by the walk itself",
     settings(4, 0),
     {
         {Act::reach, "", {}, {}, Step::read},
         {Act::list, "", kSix, kSix, {}, "a b c d"},
         {Act::reach, "b", {}, {}, Step::read, "c d e f", "a:none b:taken c:reading"},
     },
     0,
     1,
     0,
     0,
     false},
    {"the directories the walk is about to reach are left to it",
     settings(4, 2),
     {
         {Act::reach, "", {}, {}, Step::read},
         {Act::list, "", kSix, kSix, {}, "c d e f", "a:queued b:queued"},
         {Act::reach, "a", {}, {}, Step::read, "c d e f", "a:taken b:queued"},
     },
     0,
     1},
    {"those handed out but not begun are taken back as the walk comes near",
     settings(4, 2),
     {
         {Act::reach, "", {}, {}, Step::read},
         {Act::list, "", kSix, kSix, {}, "c d e f"},
         {Act::reach, "a", {}, {}, Step::read, "d e f", "b:queued c:left d:reading"},
         {Act::reach, "c", {}, {}, Step::read, "f", "c:taken d:left e:left f:reading"},
     },
     0,
     1,
     0,
     0,
     false},
    {"a patient walk waits for a directory still queued",
     settings(1, 4, true),
     {
         {Act::reach, "", {}, {}, Step::read},
         {Act::list, "", {"a", "b", "c"}, {"a", "b", "c"}, {}, "a", "a:reading c:queued"},
         {Act::reach, "c", {}, {}, Step::wait, "a c", "a:none b:none c:reading"},
         {Act::answer, "c"},
         {Act::reach, "c", {}, {}, Step::take},
     },
     1},
    {"a listing held past its life is read again; one unusable is left to the walk",
     settings(4, 0),
     {
         {Act::reach, "", {}, {}, Step::read},
         {Act::list, "", {"a", "b", "c"}, {"a", "b", "c"}, {}, "a b c"},
         {Act::answer, "a"},
         {Act::unread, "b"},
         {Act::unsettled, "c"},
         {Act::collect, "", {}, {}, {}, "", "a:ready b:left c:left"},
         {Act::clock, "", {}, {}, {}, {}, "", 1001},
         {Act::reach, "a", {}, {}, Step::read, "", "a:taken"},
         {Act::reach, "b", {}, {}, Step::read},
         {Act::reach, "c", {}, {}, Step::read},
     },
     0,
     0,
     0,
     1},
    {"a full window: a nearer directory pushes out the furthest held",
     settings(2, 0, false, 2),
     {
         {Act::reach, "", {}, {}, Step::read},
         {Act::list, "", {"a", "b"}, {"a", "b"}, {}, "a b"},
         {Act::answer, "b"},
         {Act::answer, "a", {"s"}, {"s"}},
         {Act::collect, "", {}, {}, {}, "a/s", "a:ready a/s:reading b:queued"},
     },
     0,
     0,
     1},
    {"over its limit the queue drops its furthest directories, past 256 in order",
     settings(0, 0, false, 64, 3),
     {
         {Act::reach, "", {}, {}, Step::read},
         // Entries 1, 2, 256, 257 and 300 of the listing are directories.
         {Act::list, "", {}, {}, {}, "", "d001:queued d002:queued d256:queued d257:none d300:none"},
     }},
};

TEST(ReadPlannerTest, DecidesWhatToReadWhatToDropAndWhatTheWalkDoes) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        FakePool pool;
        pool.begun = c.begun;
        pm::ListingPool spare;
        ReadPlanner planner(pool, spare, c.settings);
        planner.set_drive(kDrive, std::make_shared<pm::UniqueFd>());
        std::uint64_t now = 0;
        for (std::size_t i = 0; i < c.acts.size(); ++i) {
            const Act& a = c.acts[i];
            SCOPED_TRACE("step " + std::to_string(i + 1) + ": " + a.dir);
            const std::string dir = a.dir == "-" ? "zz" : a.dir;
            switch (a.kind) {
                case Act::list:
                    if (a.names.empty() && a.dirs.empty()) {
                        std::vector<std::string> names, dirs;
                        char n[8];
                        for (int e = 0; e <= 300; ++e) {
                            std::snprintf(n, sizeof n, "d%03d", e);
                            names.emplace_back(n);
                            if (e == 1 || e == 2 || e == 256 || e == 257 || e == 300)
                                dirs.emplace_back(n);
                        }
                        planner.listed(*listing_of(dir, names, dirs, false));
                    } else {
                        planner.listed(*listing_of(dir, a.names, a.dirs, false));
                    }
                    break;
                case Act::answer:
                    ASSERT_TRUE(
                        pool.answer(dir, listing_of(dir, a.names, a.dirs, true, now), true));
                    break;
                case Act::unread:
                    ASSERT_TRUE(pool.answer(dir, nullptr, false));
                    break;
                case Act::unsettled:
                    ASSERT_TRUE(pool.answer(dir, listing_of(dir, {}, {}, true, now), false));
                    break;
                case Act::reach: {
                    const ReadPlanner::Answer got = planner.reach({kDrive, dir}, now);
                    ASSERT_TRUE(a.step.has_value());
                    EXPECT_EQ(static_cast<int>(got.step), static_cast<int>(*a.step));
                    EXPECT_EQ(got.listing != nullptr, *a.step == Step::take);
                    if (got.listing) {
                        EXPECT_EQ(got.listing->id.rel, dir);
                    }
                    break;
                }
                case Act::collect:
                    planner.collect();
                    break;
                case Act::clock:
                    now = a.ms;
                    break;
            }
            if (a.handed) {
                EXPECT_EQ(pool.outstanding(), *a.handed);
            }
            if (!a.states.empty()) {
                EXPECT_EQ(states_of(planner, a.states), a.states);
            }
        }
        EXPECT_EQ(planner.stats().taken, c.taken);
        EXPECT_EQ(planner.stats().overtaken, c.overtaken);
        EXPECT_EQ(planner.stats().evicted, c.evicted);
        EXPECT_EQ(planner.stats().stale, c.stale);
    }
}

TEST(ReadPlannerTest, AtTheWalksEndEverythingIsDroppedAndTheDrivesLetGo) {
    FakePool pool;
    pm::ListingPool spare;
    ReadPlanner planner(pool, spare, settings(2, 0));
    planner.set_drive(kDrive, std::make_shared<pm::UniqueFd>());
    planner.reach({kDrive, ""}, 0);
    planner.listed(*listing_of("", {"a", "b", "c"}, {"a", "b", "c"}, false));
    ASSERT_EQ(pool.outstanding(), "a b");
    ASSERT_TRUE(pool.answer("a", listing_of("a", {}, {}, true), true));
    planner.collect();
    planner.end();
    EXPECT_TRUE(planner.empty());
    EXPECT_FALSE(planner.holds_drives());
    EXPECT_EQ(pool.outstanding(), "");
    EXPECT_EQ(pool.cancels, 1);
    EXPECT_EQ(planner.stats().sessions, 1u);
    // Nothing handed out without a drive descriptor; the next walk starts a
    // new plan.
    planner.reach({kDrive, ""}, 0);
    planner.listed(*listing_of("", {"a"}, {"a"}, false));
    EXPECT_EQ(pool.outstanding(), "");
    EXPECT_EQ(planner.state_of({kDrive, "a"}), State::queued);
    planner.set_drive(kDrive, std::make_shared<pm::UniqueFd>());
    EXPECT_EQ(planner.reach({kDrive, ""}, 0).step, Step::read);
    EXPECT_EQ(pool.outstanding(), "a");
}

TEST(ReadPlannerTest, WhileThePoolLetsMoreReadMoreIsHandedOut) {
    FakePool pool;
    pm::ListingPool spare;
    ReadPlanner planner(pool, spare, settings(2, 0));
    planner.set_drive(kDrive, std::make_shared<pm::UniqueFd>());
    planner.reach({kDrive, ""}, 0);
    const std::vector<std::string> dirs = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
    planner.listed(*listing_of("", dirs, dirs, false));
    ASSERT_EQ(pool.outstanding(), "a b");
    // Two readers let read: four for each is kept handed out.
    pool.reader_count = 2;
    planner.collect();
    EXPECT_EQ(pool.outstanding(), "a b c d e f g h");
    // Back to none beyond the settings' depth: what was handed out stays,
    // and no more goes until the answers come.
    pool.reader_count = 0;
    for (const char* d : {"a", "b", "c", "d", "e", "f"})
        ASSERT_TRUE(pool.answer(d, listing_of(d, {}, {}, true), true));
    planner.collect();
    EXPECT_EQ(pool.outstanding(), "g h");
}

TEST(ReadPlannerTest, GivingWayQueuesAgainWhatWasHandedOut) {
    FakePool pool;
    pm::ListingPool spare;
    ReadPlanner planner(pool, spare, settings(2, 0));
    planner.set_drive(kDrive, std::make_shared<pm::UniqueFd>());
    planner.reach({kDrive, ""}, 0);
    planner.listed(*listing_of("", {"a", "b", "c"}, {"a", "b", "c"}, false));
    ASSERT_EQ(pool.outstanding(), "a b");
    planner.requeue();
    planner.drop_drives();
    EXPECT_EQ(pool.outstanding(), "");
    EXPECT_EQ(planner.state_of({kDrive, "a"}), State::queued);
    EXPECT_EQ(planner.state_of({kDrive, "b"}), State::queued);
    // A pool with no room for a request leaves it queued, too.
    planner.set_drive(kDrive, std::make_shared<pm::UniqueFd>());
    pool.room = 1;
    EXPECT_EQ(planner.reach({kDrive, ""}, 0).step, Step::read);
    EXPECT_EQ(pool.outstanding(), "a");
    EXPECT_EQ(planner.state_of({kDrive, "b"}), State::queued);
}

}  // namespace
