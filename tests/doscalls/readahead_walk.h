// The search's walk over the platform, recorded answer by answer, and the
// trees the read-ahead tests walk: shared by the tests that compare the
// read-ahead's answers with those of a walk that reads every directory
// itself.
#pragma once

#include <dirent.h>

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <sstream>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <os2.h>

#include "core/platform.h"
#include "doscalls/find.h"
#include "doscalls/readahead.h"
#include "support/child_process.h"
#include "support/drives.h"
#include "support/every_kind.h"
#include "support/find_all.h"
#include "support/temp_tree.h"

namespace pm::test {

// The search's walk, recording every answer of both passes, and the first
// answer of each DosFindFirst that fails.
inline void walk(const std::string& dir, std::vector<Record>& out, const char* spec = "*") {
    pm::test::walk(dir, spec, [&](const pm::test::WalkStep& s) {
        if (s.found) {
            out.push_back(pm::test::record_of(*s.found, s.dir));
            return;
        }
        const char* pass =
            s.pass == pm::test::WalkPass::Files ? " first pass: " : " directory pass: ";
        out.push_back({s.dir + pass + std::to_string(s.rc), 0, 0, 0, 0, 0, 0, 0});
    });
}

// A fresh platform with drive C at root and the read-ahead set as asked;
// directories count as settled at once (nothing changes these trees).
inline pm::Find& fresh_platform(const std::string& root, unsigned workers, bool patient = false) {
    pm::Platform::get().reset();
    pm::test::map_drives({{'C', root}});
    pm::Find& find = pm::svc<pm::Find>();
    find.set_readahead(workers);
    find.set_settle_ns(0);
    pm::ReadAheadSettings s = find.readahead().settings();
    s.seams.patient = patient;
    find.set_readahead_settings(s);
    return find;
}

inline std::vector<Record> walk_tree(const std::string& root, unsigned workers, bool patient,
                                     unsigned long long* used = nullptr) {
    pm::Find& find = fresh_platform(root, workers, patient);
    std::vector<Record> out;
    walk("C:", out);
    if (used)
        *used = find.prepared_used();
    EXPECT_EQ(find.open_enumerations(), 0u);
    return out;
}

// The number of entries in a /proc directory of this process.
inline std::size_t count_entries(const char* dir) {
    std::size_t n = 0;
    if (DIR* d = ::opendir(dir)) {
        while (const dirent* e = ::readdir(d))
            n += e->d_name[0] != '.';
        ::closedir(d);
    }
    return n;
}
inline std::size_t open_descriptors() {
    return count_entries("/proc/self/fd") - 1;  // less the one counting
}
// The read-ahead's worker threads of this process.
inline std::set<std::string> worker_ids() {
    std::set<std::string> ids;
    if (DIR* d = ::opendir("/proc/self/task")) {
        while (const dirent* e = ::readdir(d)) {
            std::ifstream comm(std::string("/proc/self/task/") + e->d_name + "/comm");
            std::string name;
            if (e->d_name[0] != '.' && std::getline(comm, name) && name == pm::kWorkerName)
                ids.insert(e->d_name);
        }
        ::closedir(d);
    }
    return ids;
}

// Trees to walk: each kind of entry at several depths, a deep and uneven
// tree, and one directory of many subdirectories.
inline void kinds_tree(const TempTree& t) {
    for (const char* d : {"r", "r/A", "r/A/B", "r/A/B/C", "r/E"})
        pm::test::every_kind(t, d);
}

inline void uneven_tree(const TempTree& t) {
    t.dir("r");
    std::mt19937 rng(7);
    std::vector<std::string> dirs = {"r"};
    for (std::size_t i = 0; i < dirs.size() && dirs.size() < 160; ++i) {
        const int depth = static_cast<int>(std::count(dirs[i].begin(), dirs[i].end(), '/'));
        const int subdirs = i == 0 ? 4 : depth < 5 ? static_cast<int>(rng() % 5) : 0;
        for (int s = 0; s < subdirs; ++s) {
            dirs.push_back(dirs[i] + "/D" + std::to_string(i) + "_" + std::to_string(s));
            t.dir(dirs.back());
        }
        const int files = static_cast<int>(rng() % 8);
        for (int f = 0; f < files; ++f)
            t.file(dirs[i] + "/F" + std::to_string(f) + (f % 3 ? ".EXE" : ".txt"), rng() % 100000);
    }
}

inline void wide_tree(const TempTree& t) {
    t.dir("r");
    for (int i = 0; i < 300; ++i) {
        const std::string d = "r/d" + std::to_string(i);
        t.dir(d);
        t.file(d + "/f" + std::to_string(i % 7), i);
        if (i % 50 == 0) {
            t.dir(d + "/inner");
            t.file(d + "/inner/deep.EXE", 1);
        }
    }
}

// A test with a fresh platform on either side of it and a temporary tree.
class FreshPlatformTest : public ::testing::Test {
  protected:
    void SetUp() override { pm::Platform::get().reset(); }
    void TearDown() override { pm::Platform::get().reset(); }
    TempTree t;
};

// What differs between two walks' answers: their counts and the first
// answer that is not the same; empty when they are the same.
inline std::string differences(const std::vector<Record>& got, const std::vector<Record>& want) {
    std::ostringstream os;
    if (got != want) {
        os << got.size() << " answers against " << want.size();
        for (std::size_t i = 0; i < std::min(got.size(), want.size()); ++i) {
            if (!(got[i] == want[i])) {
                os << "; first difference: " << got[i] << " against " << want[i];
                break;
            }
        }
    }
    return os.str();
}

// Runs check in a child process (for what changes the process for good: its
// limits, its user) and answers what it said failed, or what went wrong
// with the child itself. The platform is reset on both sides of the fork,
// so that no worker thread crosses it.
inline std::string checked_in_child(const std::function<std::string()>& check) {
    pm::Platform::get().reset();
    const ChildOutcome child = in_child_process([&](int fd) {
        const std::string failed = check();
        pm::Platform::get().reset();
        if (::write(fd, failed.data(), failed.size()) != static_cast<ssize_t>(failed.size()))
            ::_exit(3);
    });
    std::string failed = child.text;
    if (!child.succeeded())
        failed +=
            " (the child process did not end well: status " + std::to_string(child.status) + ")";
    return failed;
}

}  // namespace pm::test
