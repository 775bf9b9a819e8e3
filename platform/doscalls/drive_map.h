// The map from drive letters to host directories, read once from OS2_DRIVES
// ("C=/path;D=/other"; unset means "C=/").
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <os2.h>

#include "core/platform.h"
#include "doscalls/unique_fd.h"

namespace pm {

// The drive letters, A: to Z:; index 0 is A:.
inline constexpr int kDriveCount = CDRIVES;

// Host directory of each drive, index 0 = A:; an empty string is unmapped.
using DriveRoots = std::array<std::string, kDriveCount>;

// Parses an OS2_DRIVES value. Answers the fault as one line of text (already
// safe to print), or nothing when the value is well formed.
std::optional<std::string> parse_drive_map(std::string_view text, DriveRoots& out);

// The map used when OS2_DRIVES is not set.
DriveRoots default_drive_roots();

class DriveMap : public Service {
  public:
    // Loads from the environment unless already loaded or set. A malformed
    // value gives an empty map here; dos_startup() reports it and exits first.
    void ensure_loaded();
    bool loaded() const { return loaded_; }

    // Test seam: replaces the map (and marks it loaded).
    void set(const DriveRoots& roots);

    bool mapped(int drive) const {
        return drive >= 0 && drive < kDriveCount && !roots_[drive].empty();
    }
    const std::string& root(int drive) const { return roots_[drive]; }
    // Index of the current drive (the first mapped one), or -1.
    int current() const;
    ULONG bits() const;

    // A descriptor of the drive's directory, opened on first use and kept;
    // -1 when the drive has no medium (missing or unreadable). The drive is
    // its path: follow checks that the path still names the directory kept
    // (not another one put in its place, a link turned elsewhere, nothing),
    // and opens what it names now if not. The enumeration follows at each
    // enumeration of a drive's root, program start at each start. The
    // descriptor answered stays valid until the next call that follows.
    int root_fd(int drive, bool follow = false);

  private:
    DriveRoots roots_{};
    std::array<UniqueFd, kDriveCount> fds_{};
    bool loaded_ = false;
};

}  // namespace pm
