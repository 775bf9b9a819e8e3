// Directory enumeration during long work. Every DosFindFirst tells the
// work's progress which directory is being read (the directory part of the
// search path, as the caller spelled it), and is a beat of the work. Once
// the user has stopped the work, every enumeration, open or new, answers as
// if no entries were left (ERROR_NO_MORE_FILES, nothing returned, the handle
// released) until the work ends, so a walk unwinds at once. Calls with bad
// parameters keep their usual answers.
#pragma once

#include <optional>
#include <string_view>

#include <os2.h>

#include "doscalls/find_path.h"

namespace pm {

// Called at the entry of DosFindFirst / DosFindNext: the answer to give
// while the work is stopped, or nullopt to go on as usual.
// path: null when none was given.
std::optional<USHORT> find_first_during_work(const FindPath* path, PHDIR phdir, PFILEFINDBUF buf,
                                             USHORT cb, PUSHORT count);
std::optional<USHORT> find_next_during_work(HDIR hdir, PFILEFINDBUF buf, USHORT cb, PUSHORT count);

// The directory part of a search path as the progress shows it: "C:\USR\LIB"
// for "C:\USR\LIB\*.*", "C:\" for "C:\*.*", the path itself when it names no
// directory.
std::string_view search_directory(std::string_view path);

}  // namespace pm
