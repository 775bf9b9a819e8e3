// What directory enumeration tells long work about the directories it
// cannot search, for the work's final word. A directory that cannot be
// opened or read is noted where that happens (find.cpp, enumeration.cpp),
// once however many passes of the walk meet it in a row. A subdirectory
// whose path is too long is noted here, as enumerations return it: a plain
// subdirectory (the directory attribute alone) is too long when its path in
// the caller's spelling, a backslash and the longest file pattern asked for
// during this work ("*.*" at least) do not fit in CCHMAXPATH with the NUL,
// as no search of it could then be named.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <os2.h>

#include "core/platform.h"
#include "doscalls/find_path.h"

namespace pm {

class Heartbeat;

class FindNotes : public Service {
  public:
    FindNotes();
    // After a DosFindFirst that answered entries under *phdir.
    void first(const FindPath& path, HDIR h, const FILEFINDBUF* buf, USHORT count);
    // After one that answered none: its pattern was asked for all the same.
    void asked(const FindPath& path);
    // After a DosFindNext that answered entries.
    void next(HDIR h, const FILEFINDBUF* buf, USHORT count);
    // A directory that could not be opened or read; `which` tells it from
    // the one noted before.
    void unreadable(const std::string& which);

  private:
    // Forgets what an earlier work asked for.
    bool in_work();
    void entries(std::size_t dir_chars, const FILEFINDBUF* buf, USHORT count);

    Heartbeat& heart_;  // older than this: it outlives it
    std::uint64_t serial_ = 0;
    std::size_t longest_spec_ = 0;
    // The directory's length by handle (kUnknown: none noted), made once.
    static constexpr std::uint16_t kUnknown = 0xFFFF;
    std::vector<std::uint16_t> dir_chars_;
    std::string last_unreadable_;
};

// The platform's entry points call these after a successful answer.
void note_found_first(const FindPath& path, HDIR h, const FILEFINDBUF* buf, USHORT count);
void note_asked_first(const FindPath& path);
void note_found_next(HDIR h, const FILEFINDBUF* buf, USHORT count);

}  // namespace pm
