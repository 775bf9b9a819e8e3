// Turning a host directory entry into a FILEFINDBUF: attributes, packed
// dates and times, sizes.
#pragma once

#include <sys/stat.h>

#include <ctime>
#include <string_view>

#include <os2.h>

#include "doscalls/local_time.h"

namespace pm {

// Fills the record from a name, its attributes and the stat of what it
// designates. Names are at most CCHMAXNAME bytes on the host.
void fill_find_record(FILEFINDBUF& rec, std::string_view name, USHORT attrs, const struct stat& st,
                      LocalTimes& times);
// The record's name alone, its length included.
void fill_find_name(FILEFINDBUF& rec, std::string_view name);

// The bits a filter must hold for an entry with these attributes to be
// returned: hidden, system and directory ones only when asked for.
inline bool passes_filter(USHORT attrs, USHORT filter) {
    constexpr USHORT kSelective = FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY;
    return (attrs & kSelective & ~filter) == 0;
}

}  // namespace pm
