// The search's walk over the platform, recorded answer by answer, and the
// trees the read-ahead tests walk: shared by the tests that compare the
// read-ahead's answers with those of a walk that reads every directory
// itself.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <os2.h>

#include "core/platform.h"
#include "doscalls/find.h"
#include "doscalls/readahead.h"
#include "support/drives.h"
#include "support/temp_tree.h"

namespace pm::test {

// Every field of one answer, with the directory it came from.
struct Rec {
    std::string path;
    unsigned attrs, size, alloc, wdate, wtime, adate, atime;
    bool operator==(const Rec&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Rec& r) {
    return os << r.path << " attrs " << r.attrs << " size " << r.size << "/" << r.alloc
              << " written " << r.wdate << " " << r.wtime << " read " << r.adate << " " << r.atime;
}

inline Rec rec_of(const std::string& dir, const FILEFINDBUF& b) {
    return {dir + "\\" + b.achName, b.attrFile,       b.cbFile,          b.cbFileAlloc,
            b.fdateLastWrite,       b.ftimeLastWrite, b.fdateLastAccess, b.ftimeLastAccess};
}

// The search's walk, recording every answer of both passes: the file
// pattern with the plain filter, then "*.*" with the directory filter,
// entering each subdirectory listed with the directory attribute alone.
// The first answer of each DosFindFirst that fails is recorded too.
inline void walk(const std::string& dir, std::vector<Rec>& out, const char* spec = "*") {
    HDIR h = HDIR_CREATE;
    FILEFINDBUF buf;
    USHORT count = 1;
    USHORT rc = DosFindFirst((dir + "\\" + spec).c_str(), &h, 0, &buf, sizeof buf, &count, 0);
    if (rc != NO_ERROR)
        out.push_back({dir + " first pass: " + std::to_string(rc), 0, 0, 0, 0, 0, 0, 0});
    while (rc == NO_ERROR) {
        out.push_back(rec_of(dir, buf));
        rc = DosFindNext(h, &buf, sizeof buf, &count);
    }
    h = HDIR_CREATE;
    count = 1;
    rc = DosFindFirst((dir + "\\*.*").c_str(), &h, FILE_DIRECTORY, &buf, sizeof buf, &count, 0);
    if (rc != NO_ERROR)
        out.push_back({dir + " directory pass: " + std::to_string(rc), 0, 0, 0, 0, 0, 0, 0});
    while (rc == NO_ERROR) {
        out.push_back(rec_of(dir, buf));
        if (buf.attrFile == FILE_DIRECTORY && buf.achName[0] != '.')
            walk(dir + "\\" + buf.achName, out, spec);
        rc = DosFindNext(h, &buf, sizeof buf, &count);
    }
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

inline std::vector<Rec> walk_tree(const std::string& root, unsigned workers, bool patient,
                                  unsigned long long* used = nullptr) {
    pm::Find& find = fresh_platform(root, workers, patient);
    std::vector<Rec> out;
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
inline void every_kind(const TempTree& t, const std::string& at) {
    const std::string p = at.empty() ? "" : at + "/";
    t.file(p + "plain.txt", 10);
    t.file(p + "PROG.EXE", 4000);
    t.file(p + "ro.txt", 20);
    t.chmod(p + "ro.txt", 0444);
    t.file(p + ".hid", 30);
    t.dir(p + ".hdir");
    t.file(p + ".hdir/inside");
    t.dir(p + "rodir", 0555);
    ASSERT_EQ(::mkfifo(t.at(p + "pipe").c_str(), 0644), 0);
    t.link(p + "ldir", t.at(p + ".hdir"));
    t.link(p + "lfile", t.at(p + "plain.txt"));
    t.link(p + "dangling", t.at(p + "nowhere"));
    t.file(p + "back\\slash", 1);
    t.dir(p + "back\\dir");
    t.file(p + "back\\dir/x");
    t.file(p + std::string(200, 'L'), 5);
}

inline void kinds_tree(const TempTree& t) {
    t.dir("r");
    every_kind(t, "r");
    for (const char* d : {"r/A", "r/A/B", "r/A/B/C", "r/E"}) {
        t.dir(d);
        every_kind(t, d);
    }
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

}  // namespace pm::test
