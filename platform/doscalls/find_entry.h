// Turning a host directory entry into a FILEFINDBUF: attributes, packed
// dates and times, sizes.
#pragma once

#include <sys/stat.h>

#include <ctime>
#include <string_view>

#include <os2.h>

namespace pm {

// A host time as packed local date and time, clamped into 1980-2107.
struct PackedTime {
    FDATE date;
    FTIME time;
};
PackedTime pack_local_time(std::time_t t);

// Fills the record from a name, its attributes and the stat of what it
// designates. Names are at most CCHMAXNAME bytes on the host.
void fill_find_record(FILEFINDBUF& rec, std::string_view name, USHORT attrs, const struct stat& st);

// The bits a filter must hold for an entry with these attributes to be
// returned: hidden, system and directory ones only when asked for.
inline bool passes_filter(USHORT attrs, USHORT filter) {
    constexpr USHORT kSelective = FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY;
    return (attrs & kSelective & ~filter) == 0;
}

}  // namespace pm
