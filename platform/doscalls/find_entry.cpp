#include "doscalls/find_entry.h"

#include <algorithm>
#include <cstring>

namespace pm {

void fill_find_record(FILEFINDBUF& rec, std::string_view name, USHORT attrs, const struct stat& st,
                      LocalTimes& times) {
    std::memset(&rec, 0, offsetof(FILEFINDBUF, achName));
    // The host keeps no creation time in its stat record: that date stays 0.
    // The record is packed: its fields are set by value, never by reference.
    // A file not read since it was written has both times alike.
    const PackedTime write = times.pack(st.st_mtime);
    const PackedTime access = st.st_atime == st.st_mtime ? write : times.pack(st.st_atime);
    rec.fdateLastAccess = access.date;
    rec.ftimeLastAccess = access.time;
    rec.fdateLastWrite = write.date;
    rec.ftimeLastWrite = write.time;
    if (!(attrs & (FILE_DIRECTORY | FILE_SYSTEM))) {
        constexpr unsigned long long kMax = 0xFFFFFFFFull;
        rec.cbFile = static_cast<ULONG>(std::min<unsigned long long>(st.st_size, kMax));
        rec.cbFileAlloc = static_cast<ULONG>(std::min<unsigned long long>(
            static_cast<unsigned long long>(st.st_blocks) * 512, kMax));
    }
    rec.attrFile = attrs;
    fill_find_name(rec, name);
}

void fill_find_name(FILEFINDBUF& rec, std::string_view name) {
    const std::size_t len = std::min<std::size_t>(name.size(), CCHMAXNAME);
    rec.cchName = static_cast<UCHAR>(len);
    std::memcpy(rec.achName, name.data(), len);
    rec.achName[len] = '\0';
}

}  // namespace pm
