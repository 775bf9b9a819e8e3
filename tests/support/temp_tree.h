// A real directory tree for a test: a fresh folder under the system's
// temporary directory, removed with everything in it (whatever its
// permissions) when the object goes. Paths are relative to the folder; a
// step that fails throws std::runtime_error naming the path and the reason,
// which ends the test.
//
//   pm::test::TempTree tree;
//   tree.dir("BIN");                              // one directory, its parent made before
//   tree.file("BIN/BIG.DAT", 5'000'000'000LL);    // a sparse file of that size
//   tree.file("OLD.TXT", 10, local_time(1989, 10, 17, 14, 30));
//   tree.text("RUN.EXE", "#!/bin/sh\n", 0755);
//   tree.add("DOS/UTIL/README.TXT", "text");      // with the directories above it
//   pm::test::map_drives({{'C', tree.path()}});   // see drives.h
//
// or a whole tree from a list, in the order the host is to list it:
//
//   tree.make({{"R.TXT", 10, when},                // size, last-write time
//              {"A/B/B1.TXT"},                     // with the directories above it
//              {.path = "RO/", .mode = 0555},      // a directory, read-only
//              {.path = "RUN.EXE", .mode = 0755, .text = "#!/bin/sh\n"},
//              {.path = "A/TO_R", .link = "../R.TXT"},
//              {.path = "PIPE", .fifo = true}});
#pragma once

#include <ctime>
#include <string>
#include <vector>

namespace pm::test {

// One entry of a tree made from a list: a path ending in '/' is a directory;
// else a file of `size` bytes (sparse) or holding `text`, a symbolic link to
// `link` (taken as symlink(2) takes it), or a named pipe.
struct TreeEntry {
    std::string path;
    long long size = 0;
    std::time_t mtime = 0;  // the last-write time; 0 leaves it as made
    unsigned mode = 0;      // 0: 0644 for a file or a pipe, 0755 for a directory
    std::string text = {};
    std::string link = {};
    bool fifo = false;
};

class TempTree {
  public:
    TempTree();
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::string& path() const { return path_; }
    // The host path of a path inside the tree ("" is the tree itself).
    std::string at(const std::string& rel) const { return rel.empty() ? path_ : path_ + "/" + rel; }

    // A directory, with these permissions.
    void dir(const std::string& rel, unsigned mode = 0755) const;
    // A regular file (read and write for its owner, read for others) of the
    // given size (sparse), last written at mtime unless that is 0.
    void file(const std::string& rel, long long size = 0, std::time_t mtime = 0) const;
    // A file holding the text, with these permissions.
    void text(const std::string& rel, const std::string& content, unsigned mode = 0644) const;
    // A file or directory, with the directories above it made as needed; a
    // path ending in '/' is a directory.
    void add(const std::string& rel, const std::string& content = "") const;
    // The entries in their order, each with the directories above it made as
    // needed; then the times, then the modes from the last entry back, so that
    // a read-only or closed directory gets its contents and times first.
    void make(const std::vector<TreeEntry>& entries) const;
    // An executable script that appends a line of text to the marker file.
    void program(const std::string& rel, const std::string& marker, const std::string& line) const;
    void link(const std::string& rel, const std::string& target) const;
    void fifo(const std::string& rel) const;
    void chmod(const std::string& rel, unsigned mode) const;
    // The last-write time of an entry (of a link itself, not its target).
    void set_mtime(const std::string& rel, std::time_t t) const;

  private:
    std::string path_;
};

}  // namespace pm::test
