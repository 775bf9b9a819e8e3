// Real directory trees for the tests: a temporary folder, removed with all
// it holds (whatever its permissions) at the end.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include <os2.h>

#include "support/host_files.h"

namespace dos_test {

class TempTree {
  public:
    TempTree();
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::string& path() const { return path_; }
    std::string at(const std::string& rel) const { return rel.empty() ? path_ : path_ + "/" + rel; }

    void dir(const std::string& rel, unsigned mode = 0755) const;
    void file(const std::string& rel, long long size = 0, unsigned mode = 0644) const;
    void text(const std::string& rel, const std::string& content, unsigned mode = 0644) const;
    void link(const std::string& rel, const std::string& target) const;
    void set_mtime(const std::string& rel, std::time_t t) const;

  private:
    std::string path_;
};

// Maps drives for the test ("C=/x" style pairs) through the drive map seam.
void map_drives(const std::vector<std::pair<char, std::string>>& drives);

using pm::test::host_order;
using pm::test::local_time;

// One entry as an enumeration gave it.
struct Found {
    std::string name;
    USHORT attrs;
    bool operator==(const Found&) const = default;
};

// Every entry of an enumeration of spec under filter, in order; rc is the
// first answer of DosFindFirst.
std::vector<Found> find_all(const std::string& spec, USHORT filter, USHORT* rc = nullptr);

}  // namespace dos_test
