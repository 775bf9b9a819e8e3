// Mapping of platform paths ("X:\DIR\SUB\NAME") onto the host. The
// backslash separates, and so does '/' (no host name can hold one, so the
// host's way of writing a path loses nothing); "." and ".." are resolved by
// name, never above the drive's directory; a component ending in a blank
// names nothing; each component is looked up exactly, then ignoring ASCII
// case; links are never followed below the drive's directory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "doscalls/unique_fd.h"

namespace pm {

// Whether a host name is one the platform has: a path can name it and a
// result line carries it whole. A backslash would split it; a trailing blank
// is lost when a line is read back (and the platform's file systems kept no
// trailing blanks).
inline bool platform_name(std::string_view name) {
    return !name.empty() && name.find('\\') == std::string_view::npos && name.back() != ' ';
}

struct PlatformPath {
    int drive = -1;                 // 0 = A:
    std::vector<std::string> dirs;  // directory components, "." and ".." resolved
    std::string rel;                // the same joined by '/' ("" for none)
    std::string last;               // the last component (a file name or a pattern)
    bool valid = false;  // false: no drive, or a directory component no platform name can be
};

// Splits a path; a path without "X:" is on the current drive. The last
// component is everything after the last separator.
PlatformPath split_platform_path(std::string_view path, int current_drive);
// Splits path after path into the same memory, as split_platform_path
// does: what an enumeration per directory uses, so that it allocates
// nothing. The names a path shares with the one before, written the same
// up to a separator, are not read again: a walk asks below the directory
// it asked for last, or beside it.
class PathSplitter {
  public:
    // last_separator: where the path's last '\' or '/' is (npos: none), when
    // the caller knows.
    static constexpr std::size_t kUnknown = std::string_view::npos - 1;
    const PlatformPath& split(std::string_view path, int current_drive,
                              std::size_t last_separator = kUnknown);
    PlatformPath& path() { return path_; }

  private:
    PlatformPath path_;
    // What the last split read: the drive, the directory part as written,
    // and where in it each of the first names of path_.dirs ends (only so
    // far as no ".." or name that is no platform name came before).
    int drive_ = -1;
    std::string text_;
    std::vector<std::size_t> ends_;
    // Where each of path_.dirs ends in path_.rel.
    std::vector<std::size_t> rel_ends_;
    bool valid_ = false;  // path_.valid as the last split left it
};

// Result of a lookup: an open directory, or the errno that stopped it
// (ENOENT: a component is missing, ENOTDIR: a component is no directory).
struct OpenedDir {
    UniqueFd fd;
    int error = 0;
    std::string host_path;  // the directory on the host, as its names are spelt
    std::string rel;        // the same below the drive's directory ("" for its root)
    bool exact = true;      // every component found as given, not by ignoring case
};

// Opens the directory of the components below root_fd (the drive's
// directory at root_path). need_host_path asks for the host spelling;
// single_step skips the one-call exact lookup (a test seam).
OpenedDir open_platform_dir(int root_fd, const std::string& root_path,
                            const std::vector<std::string>& dirs, bool need_host_path,
                            bool single_step = false);

// Opens the subdirectory that `name` designates in dir_fd: the name
// exactly, else the first directory entry equal to it ignoring ASCII case;
// never a link. spelt gets the name as found. -1 with errno when none.
int open_child_dir(int dir_fd, const std::string& name, std::string& spelt);

// The name in directory fd that `name` designates: itself when it exists,
// else the first entry equal to it ignoring ASCII case; empty when none.
std::string find_name_in(int dir_fd, const std::string& name);

}  // namespace pm
