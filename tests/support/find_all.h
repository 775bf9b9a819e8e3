// Finding everything through the kernel's enumeration, for the tests of the
// enumeration and of what reads it: every entry of one DosFindFirst /
// DosFindNext, and the two-pass walk a search makes over a tree.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <os2.h>

namespace pm::test {

// One entry as an enumeration gave it.
struct Found {
    std::string name;
    USHORT attrs;
    bool operator==(const Found&) const = default;
};

// Every entry of an enumeration of the pattern given under filter, in order; rc is the
// first answer of DosFindFirst.
std::vector<Found> find_all(const std::string& spec, USHORT filter, USHORT* rc = nullptr);

// Every field of one entry, to compare one enumeration's answers with
// another's. The name follows its directory and a backslash when the entry
// was recorded with its directory (a walk's answers).
struct Record {
    std::string name;
    unsigned attrs, size, alloc, wdate, wtime, adate, atime;
    bool operator==(const Record&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Record& r);

Record record_of(const FILEFINDBUF& b, const std::string& dir = "");

// find_all with every field of each entry.
std::vector<Record> records_of(const std::string& spec, USHORT filter, USHORT* rc = nullptr);

// The two passes a search makes in each directory: the file pattern with the
// plain filter, then "*.*" with the directory filter.
enum class WalkPass { Files, Directories };

// One answer of a walk: an entry of the directory dir (found), or the first
// answer rc of a DosFindFirst that found nothing (found is null).
struct WalkStep {
    const std::string& dir;
    WalkPass pass;
    USHORT rc;
    const FILEFINDBUF* found;
};

// The walk a search makes from dir ("C:", or "C:\\SUB"): in each directory
// the file pattern given, then the directory pass, entering each subdirectory
// listed with exactly FILE_DIRECTORY and a name not beginning with a dot
// before the directory pass goes on. Every answer of both passes goes to
// step, in order.
void walk(const std::string& dir, const std::string& spec,
          const std::function<void(const WalkStep&)>& step);

}  // namespace pm::test
