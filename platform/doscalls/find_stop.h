// Directory enumeration during long work. Every DosFindFirst tells the
// work's progress which directory is being read (the directory part of the
// spec, as the caller spelled it). Once the user has stopped the work, every
// enumeration, open or new, answers as if no entries were left
// (ERROR_NO_MORE_FILES, nothing returned, the handle released) until the
// work ends, so a walk unwinds at once. Calls with bad parameters keep their
// usual answers.
#pragma once

#include <optional>
#include <string_view>

#include <os2.h>

namespace pm {

// Called at the entry of DosFindFirst / DosFindNext: the answer to give
// while the work is stopped, or nullopt to go on as usual.
std::optional<USHORT> find_first_during_work(PCSZ spec, PHDIR phdir, PFILEFINDBUF buf, USHORT cb,
                                             PUSHORT count);
std::optional<USHORT> find_next_during_work(HDIR hdir, PFILEFINDBUF buf, USHORT cb, PUSHORT count);

// The directory part of a spec as the progress shows it: "C:\USR\LIB" for
// "C:\USR\LIB\*.*", "C:\" for "C:\*.*", the spec itself when it names no
// directory.
std::string_view spec_directory(std::string_view spec);

}  // namespace pm
