#include "doscalls/find_entry.h"

#include <algorithm>
#include <cstring>

namespace pm {

PackedTime pack_local_time(std::time_t t) {
    struct tm tm;
    int year = 0, mon = 1, day = 1, hour = 0, min = 0, sec = 0;
    if (::localtime_r(&t, &tm)) {
        year = tm.tm_year + 1900;
        mon = tm.tm_mon + 1;
        day = tm.tm_mday;
        hour = tm.tm_hour;
        min = tm.tm_min;
        sec = tm.tm_sec;
    } else {
        year = t < 0 ? 1980 : 2108;
    }
    if (year < 1980) {
        year = 1980, mon = 1, day = 1, hour = 0, min = 0, sec = 0;
    } else if (year > 2107) {
        year = 2107, mon = 12, day = 31, hour = 23, min = 59, sec = 58;
    }
    sec = std::min(sec, 59);  // a leap second keeps to the field
    return {static_cast<FDATE>(((year - 1980) << 9) | (mon << 5) | day),
            static_cast<FTIME>((hour << 11) | (min << 5) | (sec / 2))};
}

void fill_find_record(FILEFINDBUF& rec, std::string_view name, USHORT attrs,
                      const struct stat& st) {
    std::memset(&rec, 0, offsetof(FILEFINDBUF, achName));
    // The host keeps no creation time in its stat record: that date stays 0.
    // The record is packed: its fields are set by value, never by reference.
    const PackedTime access = pack_local_time(st.st_atime);
    const PackedTime write = pack_local_time(st.st_mtime);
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
    const std::size_t len = std::min<std::size_t>(name.size(), CCHMAXNAME);
    rec.cchName = static_cast<UCHAR>(len);
    std::memcpy(rec.achName, name.data(), len);
    rec.achName[len] = '\0';
}

}  // namespace pm
