// The enumeration's read-ahead: its answers against those of a platform
// that reads every directory itself, on still, churned, unreadable and
// vanishing trees; the freshness rules; the bounds of its window; its
// threads and descriptors.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <os2.h>

#include "core/clock.h"
#include "core/heartbeat.h"
#include "core/platform.h"
#include "doscalls/find.h"
#include "doscalls/prepare_dir.h"
#include "doscalls/readahead.h"
#include "doscalls/startup.h"
#include "support/eventually.h"
#include "support/drives.h"
#include "support/every_kind.h"
#include "support/find_all.h"
#include "support/host_files.h"
#include "support/temp_tree.h"
#include "readahead_walk.h"

namespace {

using pm::test::differences;
using pm::test::eventually;
using pm::test::fresh_platform;
using pm::test::kinds_tree;
using pm::test::open_descriptors;
using pm::test::Record;
using pm::test::records_of;
using pm::test::TempTree;
using pm::test::uneven_tree;
using pm::test::walk;
using pm::test::walk_tree;
using pm::test::wide_tree;
using pm::test::worker_ids;

struct TreeCase {
    const char* name;
    void (*make)(const TempTree&);
};
const TreeCase kTrees[] = {
    {"every kind", kinds_tree},
    {"uneven", uneven_tree},
    {"wide", wide_tree},
};

class ReadAheadTest : public pm::test::FreshPlatformTest {};

TEST_F(ReadAheadTest, AnswersAreThoseOfAWalkThatReadsEveryDirectoryItself) {
    for (const TreeCase& tree : kTrees) {
        SCOPED_TRACE(tree.name);
        TempTree tt;
        tree.make(tt);
        const std::string root = tt.at("r");
        walk_tree(root, 0, false);  // directories are read once: their access times settle
        const std::vector<Record> want = walk_tree(root, 0, false);
        ASSERT_GT(want.size(), 20u);
        for (const unsigned workers : {1u, 2u, 4u}) {
            for (const bool patient : {true, false}) {
                unsigned long long used = 0;
                EXPECT_EQ(walk_tree(root, workers, patient, &used), want)
                    << workers << " workers" << (patient ? ", the walk waiting" : "");
                // Waiting for them, the walk is answered by the read-ahead.
                if (patient) {
                    EXPECT_GT(used, 0u) << workers << " workers";
                }
            }
        }
    }
}

TEST_F(ReadAheadTest, ATreeChurnedWhileItIsWalkedGivesTrueAnswers) {
    // Stable directories, and directories whose entries another thread
    // creates, removes and renames all along; both kinds hold files and a
    // subdirectory that nobody touches.
    t.dir("r");
    for (int i = 0; i < 4; ++i) {
        for (const char* kind : {"s", "c"}) {
            const std::string d = "r/" + std::string(kind) + std::to_string(i);
            t.dir(d);
            t.dir(d + "/keep");
            for (int f = 0; f < 4; ++f) {
                t.file(d + "/f" + std::to_string(f), 100 * i + f);
                t.file(d + "/keep/k" + std::to_string(f), 7 * f);
            }
        }
    }
    const std::string root = t.at("r");
    walk_tree(root, 0, false);
    // What every untouched entry looks like.
    std::map<std::string, Record> stable;
    for (const Record& r : walk_tree(root, 0, false)) {
        const std::string name = r.name.substr(r.name.rfind('\\') + 1);
        const bool churned_dir = r.name.size() == 5 && r.name.rfind("C:\\c", 0) == 0;
        if (name != "." && name != ".." && !churned_dir)
            stable.emplace(r.name, r);
    }

    std::atomic<bool> stop{false};
    std::thread churner([&] {
        std::mt19937 rng(11);
        int n = 0;
        while (!stop.load()) {
            const std::string d = root + "/c" + std::to_string(rng() % 4) + "/";
            const std::string a = d + "n" + std::to_string(rng() % 8);
            const std::string b = d + "m" + std::to_string(rng() % 8);
            switch (rng() % 6) {
                case 0:
                    ::close(::open(a.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
                    break;
                case 1:
                    ::unlink(a.c_str());
                    break;
                case 2:
                    ::rename(a.c_str(), b.c_str());
                    break;
                case 3:
                    ::mkdir((d + "e" + std::to_string(rng() % 4)).c_str(), 0755);
                    break;
                case 4:
                    ::rmdir((d + "e" + std::to_string(rng() % 4)).c_str());
                    break;
                default:
                    ::rename((d + "e" + std::to_string(rng() % 4)).c_str(),
                             (d + "e" + std::to_string(rng() % 4)).c_str());
                    break;
            }
            if (++n % 64 == 0)
                std::this_thread::yield();
        }
    });
    const auto churned = [](const std::string& name) {
        return name.size() >= 2 && (name[0] == 'n' || name[0] == 'm' || name[0] == 'e') &&
               name.find_first_not_of("0123456789", 1) == std::string::npos;
    };
    for (int round = 0; round < 12; ++round) {
        for (const unsigned workers : {2u, 4u}) {
            const std::vector<Record> got = walk_tree(root, workers, round % 2 == 0);
            std::set<std::string> seen;
            for (const Record& r : got) {
                const std::size_t pass = r.name.find(" pass: ");
                if (pass != std::string::npos && !stable.count(r.name)) {
                    // Only a churned directory may vanish under the walk, or
                    // be empty.
                    const std::string dir = r.name.substr(0, r.name.rfind(' ', pass - 1));
                    EXPECT_TRUE(churned(dir.substr(dir.rfind('\\') + 1))) << r.name;
                    seen.insert(r.name);
                    continue;
                }
                const std::string name = r.name.substr(r.name.rfind('\\') + 1);
                if (name == "." || name == "..")
                    continue;
                seen.insert(r.name);
                const auto it = stable.find(r.name);
                if (r.name.size() == 5 && r.name.rfind("C:\\c", 0) == 0) {
                    continue;  // a churned directory itself: its times move
                } else if (it != stable.end()) {
                    EXPECT_EQ(r, it->second);
                } else {
                    const std::string dir = r.name.substr(0, r.name.rfind('\\'));
                    EXPECT_TRUE(churned(name) || churned(dir.substr(dir.rfind('\\') + 1)))
                        << r.name << " was never made";
                }
            }
            for (const auto& [path, r] : stable)
                EXPECT_TRUE(seen.count(path)) << path << " went missing";
        }
    }
    stop = true;
    churner.join();
    // Once the tree is still (and the access times of the directories
    // changed last have moved on their next read), the answers are the same
    // again.
    walk_tree(root, 0, false);
    const std::vector<Record> want = walk_tree(root, 0, false);
    EXPECT_EQ(walk_tree(root, 4, true), want);
    EXPECT_EQ(walk_tree(root, 4, false), want);
}

// Runs check as an unprivileged user, so that directory permissions hold:
// in a child process when the test runs as root (the tree given to that
// user first), else here. check answers what failed, or nothing.
std::string unprivileged(const std::string& tree, const std::function<std::string()>& check) {
    if (::geteuid() != 0)
        return check();
    constexpr uid_t kNobody = 65534;
    return pm::test::checked_in_child([&] {
        std::error_code ec;
        ::lchown(tree.c_str(), kNobody, kNobody);
        for (auto it = std::filesystem::recursive_directory_iterator(tree, ec);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            ::lchown(it->path().c_str(), kNobody, kNobody);
        }
        ::chmod(std::filesystem::path(tree).parent_path().c_str(), 0755);
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            return std::string("could not become an unprivileged user");
        return check();
    });
}

TEST_F(ReadAheadTest, UnreadableDirectoriesAreLeftToTheWalk) {
    // Directories the walk enters (the owner may write them) but cannot
    // read: not at all, not list, or list without looking at the entries.
    t.dir("r");
    for (const char* d : {"open", "nolist", "nothing", "nolook", "open/deeper"}) {
        t.dir(std::string("r/") + d);
        t.file(std::string("r/") + d + "/file.EXE", 3);
        t.dir(std::string("r/") + d + "/sub");
        t.file(std::string("r/") + d + "/sub/in.txt", 4);
    }
    ::chmod(t.at("r/nolist").c_str(), 0300);
    ::chmod(t.at("r/nothing").c_str(), 0200);
    ::chmod(t.at("r/nolook").c_str(), 0600);
    const std::string root = t.at("r");
    const std::string failed = unprivileged(root, [&] {
        walk_tree(root, 0, false);
        const std::vector<Record> want = walk_tree(root, 0, false);
        // The walk is refused in each of them.
        std::string out;
        for (const char* d : {"nolist", "nothing"}) {
            const Record refused = {
                std::string("C:\\") + d + " first pass: " + std::to_string(ERROR_ACCESS_DENIED),
                0,
                0,
                0,
                0,
                0,
                0,
                0};
            if (std::find(want.begin(), want.end(), refused) == want.end())
                out += std::string(d) + " was not refused; ";
        }
        for (const unsigned workers : {1u, 4u}) {
            for (const bool patient : {true, false}) {
                const std::string d = differences(walk_tree(root, workers, patient), want);
                if (!d.empty())
                    out += std::to_string(workers) + " workers: " + d + "; ";
            }
        }
        return out;
    });
    EXPECT_EQ(failed, "");
}

// Waits until the platform's clock of real time is past every time of the
// directories below root by more than settle_ms: a change to them then
// shows in their times.
void wait_settled(const std::string& root, int settle_ms) {
    std::int64_t latest = 0;
    for (auto& e : std::filesystem::recursive_directory_iterator(root)) {
        struct stat st;
        if (::lstat(e.path().c_str(), &st) == 0) {
            latest = std::max<std::int64_t>(
                latest, st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec);
            latest = std::max<std::int64_t>(
                latest, st.st_ctim.tv_sec * 1'000'000'000LL + st.st_ctim.tv_nsec);
        }
    }
    ASSERT_TRUE(eventually([&] {
        struct timespec now;
        ::clock_gettime(CLOCK_REALTIME, &now);
        return now.tv_sec * 1'000'000'000LL + now.tv_nsec > latest + settle_ms * 1'000'000LL;
    }));
}

// A platform whose read-ahead holds the named subdirectories of the drive's
// directory prepared, as in a walk: the drive's directory read to its end,
// then enumerated again and left open (*open). The walk is patient, so that
// no directory is left for it to read itself.
pm::Find& prepare_children(const std::string& root, const std::vector<std::string>& names,
                           HDIR* open) {
    pm::Platform::get().reset();
    pm::test::map_drives({{'C', root}});
    pm::Find& find = pm::svc<pm::Find>();
    find.set_readahead(2);
    find.set_settle_ns(20'000'000);
    pm::ReadAheadSettings s = find.readahead().settings();
    s.seams.patient = true;
    find.set_readahead_settings(s);
    HDIR h = HDIR_CREATE;
    FILEFINDBUF buf;
    USHORT count = 1;
    USHORT rc = DosFindFirst("C:\\*", &h, 0, &buf, sizeof buf, &count, 0);
    while (rc == NO_ERROR)
        rc = DosFindNext(h, &buf, sizeof buf, &count);
    *open = HDIR_CREATE;
    count = 1;
    EXPECT_EQ(DosFindFirst("C:\\*.*", open, FILE_DIRECTORY, &buf, sizeof buf, &count, 0), NO_ERROR);
    for (const std::string& n : names)
        EXPECT_TRUE(eventually([&] { return find.readahead().holds_ready({2, n}); })) << n;
    return find;
}

TEST_F(ReadAheadTest, ADirectoryChangedOrGoneAfterItWasReadAheadIsReadAfresh) {
    const std::vector<std::string> names = {"gone",  "replaced", "grown",
                                            "moved", "same",     "backdated"};
    for (const std::string& n : names) {
        t.dir(n);
        t.file(n + "/old.txt", 1);
    }
    t.dir("elsewhere");
    wait_settled(t.path(), 20);
    HDIR open;
    pm::Find& find = prepare_children(t.path(), names, &open);
    // Asked for in the walk's order: a directory asked for drops those
    // before it.
    const std::vector<std::string> order = pm::test::name_order(t.path());
    // The open enumeration's answer of a moment ago would stand for the
    // check of the one directory it gave: past its age, each directory is
    // looked at as it is now.
    pm::svc<pm::Clock>().set_manual(pm::svc<pm::Clock>().now_ms() + pm::Find::kKeptRecordMs + 1);

    std::filesystem::remove_all(t.at("gone"));
    ASSERT_EQ(::rename(t.at("replaced").c_str(), t.at("elsewhere/replaced").c_str()), 0);
    t.dir("replaced");
    t.file("replaced/new.txt", 2);
    t.file("grown/new.txt", 3);
    ASSERT_EQ(::rename(t.at("moved").c_str(), t.at("elsewhere/moved").c_str()), 0);
    // A file added, and the directory's modification time then set back (as
    // tar, rsync -t and cp -p do): only its change time tells.
    struct stat before;
    ASSERT_EQ(::stat(t.at("backdated").c_str(), &before), 0);
    t.file("backdated/new.txt", 4);
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, t.at("backdated").c_str(), times, 0), 0);

    struct Case {
        const char* spec;
        USHORT rc;
        std::set<std::string> names;
    };
    const Case cases[] = {
        {"C:\\gone\\*", ERROR_PATH_NOT_FOUND, {}},
        {"C:\\replaced\\*", NO_ERROR, {"new.txt"}},
        {"C:\\grown\\*", NO_ERROR, {"new.txt", "old.txt"}},
        {"C:\\moved\\*", ERROR_PATH_NOT_FOUND, {}},
        {"C:\\same\\*", NO_ERROR, {"old.txt"}},
        {"C:\\backdated\\*", NO_ERROR, {"new.txt", "old.txt"}},
    };
    for (const std::string& name : order) {
        for (const Case& c : cases) {
            if (std::string(c.spec) != "C:\\" + name + "\\*")
                continue;
            USHORT rc = 0;
            std::set<std::string> got;
            for (const Record& r : records_of(c.spec, 0, &rc))
                got.insert(r.name);
            EXPECT_EQ(rc, c.rc) << c.spec;
            EXPECT_EQ(got, c.names) << c.spec;
        }
    }
    // Five prepared listings were found out of date; the unchanged one answered.
    EXPECT_EQ(find.prepared_stale(), 5u);
    EXPECT_EQ(find.prepared_used(), 1u);
    EXPECT_EQ(DosFindClose(open), NO_ERROR);
}

TEST_F(ReadAheadTest, APreparedRecordPastItsAgeIsStatedAgain) {
    t.dir("d");
    t.file("d/a.txt", 10);
    t.file("d/b.txt", 20);
    wait_settled(t.path(), 20);
    struct Case {
        std::uint64_t life_ms;
        unsigned size_seen;  // of a.txt, grown in place after the read-ahead
    };
    const Case cases[] = {{3'600'000, 10}, {0, 99}};
    for (const Case& c : cases) {
        ASSERT_EQ(::truncate(t.at("d/a.txt").c_str(), 10), 0);
        HDIR open;
        pm::Find& find = prepare_children(t.path(), {"d"}, &open);
        find.set_prepared_record_ms(c.life_ms);
        ASSERT_EQ(::truncate(t.at("d/a.txt").c_str(), 99), 0);
        // The records are older than a life of 0 ms once the clock moves.
        const std::uint64_t t0 = pm::steady_ms();
        ASSERT_TRUE(eventually([&] { return pm::steady_ms() > t0; }));
        std::map<std::string, unsigned> sizes;
        for (const Record& r : records_of("C:\\d\\*", 0))
            sizes[r.name] = r.size;
        EXPECT_EQ(sizes["a.txt"], c.size_seen) << "life " << c.life_ms;
        EXPECT_EQ(sizes["b.txt"], 20u);
        EXPECT_EQ(find.prepared_used(), 1u);
        EXPECT_EQ(find.prepared_records_reused() > 0, c.life_ms > 0) << "life " << c.life_ms;
        EXPECT_EQ(DosFindClose(open), NO_ERROR);
    }
}

TEST_F(ReadAheadTest, AStopIsHeardWhileTheWalkWaitsForASlowRead) {
    for (const char* d : {"a", "b", "c", "d"}) {
        t.dir(d);
        for (int i = 0; i < 20; ++i)
            t.file(std::string(d) + "/f" + std::to_string(i) + ".txt", i);
    }
    pm::Find& find = fresh_platform(t.path(), 1, /*patient=*/true);
    pm::ReadAheadSettings s = find.readahead().settings();
    s.seams.read_delay_ms = 3000;  // every read of the worker takes that long
    find.set_readahead_settings(s);
    pm::Heartbeat& heart = pm::svc<pm::Heartbeat>();
    heart.begin();
    // The user's stop key, heard on a beat once the walk has waited 100 ms.
    std::uint64_t t0 = 0;
    heart.listen(0, [&] {
        if (t0 && pm::steady_ms() - t0 >= 100)
            heart.stop();
    });
    ASSERT_EQ(records_of("C:\\*", FILE_DIRECTORY).size(), 4u);  // all four queued

    // The last directory of the walk: the worker has it still to read, and
    // the walk waits for it.
    const std::string last = pm::test::name_order(t.path()).back();
    t0 = pm::steady_ms();
    const std::vector<Record> in_last = records_of("C:\\" + last + "\\*", 0);
    const std::uint64_t waited = pm::steady_ms() - t0;
    // The walk beat while it waited, heard the stop, and did not sit out the
    // read; stopped, it took at most the one entry it was reading.
    EXPECT_TRUE(heart.stopped());
    EXPECT_LT(waited, 1500u);
    EXPECT_LE(in_last.size(), 1u);
    heart.end();
}

TEST_F(ReadAheadTest, TheWindowHoldsItsBoundsAndAnswersStayTrue) {
    wide_tree(t);
    const std::string root = t.at("r");
    walk_tree(root, 0, false);
    const std::vector<Record> want = walk_tree(root, 0, false);
    struct Case {
        std::size_t dirs, bytes;
    };
    const Case cases[] = {{12, 1u << 20}, {1024, 8192}};
    for (const Case& c : cases) {
        pm::Find& find = fresh_platform(root, 4, true);
        pm::ReadAheadSettings s = find.readahead().settings();
        s.window_dirs = c.dirs;
        s.window_bytes = c.bytes;
        find.set_readahead_settings(s);
        std::vector<Record> got;
        walk("C:", got);
        EXPECT_EQ(got, want) << c.dirs << " dirs, " << c.bytes << " bytes";
        const pm::ReadAheadStats st = find.readahead().stats();
        EXPECT_GT(st.prepared, 250u);
        EXPECT_LE(st.peak_dirs, c.dirs);
        // A read begins only while the window is below its bound: it may
        // end above by at most what the workers were reading then.
        EXPECT_LT(st.peak_bytes, c.bytes + 4 * 2048) << st.peak_bytes;
    }
}

TEST_F(ReadAheadTest, AHugeDirectoryIsNotReadAheadButStreamed) {
    t.dir("r");
    t.dir("r/big");
    constexpr int kFiles = 3000;
    for (int i = 0; i < kFiles; ++i)
        t.file("r/big/f" + std::to_string(i));
    t.dir("r/big/sub");
    t.file("r/big/sub/x.txt");
    t.dir("r/small");
    t.file("r/small/y.txt");
    pm::Find& find = fresh_platform(t.at("r"), 2, true);
    find.set_listing_limit(1000);
    std::vector<Record> got;
    walk("C:", got);
    std::map<std::string, int> times_seen;
    for (const Record& r : got)
        ++times_seen[r.name];
    int files = 0;
    for (int i = 0; i < kFiles; ++i)
        files += times_seen["C:\\big\\f" + std::to_string(i)];
    EXPECT_EQ(files, 2 * kFiles) << "each file once in each pass";
    EXPECT_EQ(times_seen["C:\\big\\sub\\x.txt"], 2);
    EXPECT_EQ(times_seen["C:\\small\\y.txt"], 2);
    // The walk read the root, the big directory twice (too big to keep a
    // listing of) and its subdirectory (not known from a listing); the small
    // one came from the read-ahead.
    EXPECT_EQ(find.directories_read(), 4u);
    EXPECT_EQ(find.prepared_used(), 1u);
}

TEST_F(ReadAheadTest, WorkersBlockSignalsGoIdleAfterTheWalkAndAreGoneAtExit) {
    uneven_tree(t);
    const std::string root = t.at("r");
    // Run in one process with the other tests, a worker detached at an
    // earlier exit (held in a delayed read) may still be finishing.
    ASSERT_TRUE(eventually([] { return worker_ids().empty(); }));
    // The descriptors a walk leaves (the drive's directory, the listing kept)
    // without read-ahead.
    const std::size_t fds_before = open_descriptors();
    walk_tree(root, 0, false);
    const std::size_t fds_without = open_descriptors();
    pm::Platform::get().reset();
    EXPECT_EQ(open_descriptors(), fds_before);

    pm::Find& find = fresh_platform(root, 3);
    pm::ReadAheadSettings s = find.readahead().settings();
    s.linger_ms = 50;
    find.set_readahead_settings(s);
    std::vector<Record> out;
    walk("C:", out);
    EXPECT_EQ(find.readahead().threads(), 3u);
    // The walk over, the read-ahead lets go of everything, the directories
    // its readers kept open included: no more than the walk alone keeps
    // stays open (its last listing, its own or a prepared one, holds one).
    EXPECT_TRUE(find.readahead().wait_idle(std::chrono::seconds(20)));
    const unsigned long long sessions = find.readahead().stats().sessions;
    EXPECT_GE(sessions, 1u);
    EXPECT_LE(open_descriptors(), fds_without);
    const std::set<std::string> workers = worker_ids();
    EXPECT_EQ(workers.size(), 3u);
    for (const std::string& id : workers) {
        // Every signal a terminal program cares about is blocked in them.
        std::ifstream status("/proc/self/task/" + id + "/status");
        std::string line;
        unsigned long long blocked = 0;
        while (std::getline(status, line)) {
            if (line.rfind("SigBlk:", 0) == 0)
                blocked = std::stoull(line.substr(7), nullptr, 16);
        }
        for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGWINCH, SIGCHLD, SIGPIPE, SIGALRM,
                              SIGUSR1, SIGTSTP, SIGCONT}) {
            EXPECT_TRUE(blocked & (1ull << (sig - 1))) << "signal " << sig << " in " << id;
        }
    }
    // A second walk starts it again.
    out.clear();
    walk("C:", out);
    EXPECT_TRUE(find.readahead().wait_idle(std::chrono::seconds(20)));
    EXPECT_GT(find.readahead().stats().sessions, sessions);
    // At exit the workers are joined (the kernel lets go of a thread a
    // moment after it has ended) and nothing stays open.
    pm::Platform::get().reset();
    EXPECT_TRUE(eventually([] { return worker_ids().empty(); }));
    EXPECT_EQ(open_descriptors(), fds_before);
}

TEST(ReadAheadSettingTest, TheEnvironmentChoosesTheNumberOfWorkers) {
    struct Case {
        const char* text;
        int workers;  // -1: malformed
    };
    const Case cases[] = {
        {"0", 0}, {"1", 1},   {"8", 8},   {"64", 64}, {"007", 7}, {"65", -1},
        {"", -1}, {"-1", -1}, {"4x", -1}, {" 4", -1}, {"x", -1},  {"99999999999", -1},
    };
    for (const Case& c : cases) {
        const std::optional<unsigned> n = pm::parse_readahead_setting(c.text);
        EXPECT_EQ(n ? static_cast<int>(*n) : -1, c.workers) << '"' << c.text << '"';
        EXPECT_EQ(pm::readahead_setting_fault(c.text).has_value(), c.workers < 0) << c.text;
    }
    EXPECT_FALSE(pm::readahead_setting_fault(nullptr).has_value());

    // Set, the number is the most there ever are.
    ::setenv("TROVIK_READAHEAD", "3", 1);
    EXPECT_EQ(pm::readahead_workers_from_environment().start, 3u);
    EXPECT_EQ(pm::readahead_workers_from_environment().most, 3u);
    // Unset, one per CPU at most 8 to start with, and up to four per CPU,
    // at most 32, while reads wait.
    ::unsetenv("TROVIK_READAHEAD");
    const pm::ReaderCount dflt = pm::readahead_workers_from_environment();
    const unsigned cpus = pm::usable_cpus();
    EXPECT_EQ(dflt.start, std::min(cpus, 8u));
    EXPECT_EQ(dflt.most, std::max(dflt.start, std::min(4 * cpus, 32u)));
    EXPECT_LE(dflt.start, std::thread::hardware_concurrency());
}

TEST(ReadAheadSettingTest, AMalformedSettingStopsTheProgramAtStartUp) {
    pm::Platform::get().reset();
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 2);
        ::setenv("TROVIK_READAHEAD", "many", 1);
        pm::dos_startup();
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string err;
    char buf[512];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0)
        err.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(err, "trovik: TROVIK_READAHEAD: not a number of threads from 0 to 64\n");
}

}  // namespace
