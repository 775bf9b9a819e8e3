// Dates and times as the kernel packs them into a directory entry, and the
// country settings that lay them out, for the tests that write or read them.
#pragma once

#include <cstring>

#include <os2.h>

namespace pm::test {

inline FDATE pack_date(unsigned year, unsigned month, unsigned day) {
    return static_cast<FDATE>(((year - 1980) << 9) | (month << 5) | day);
}

// Seconds in two-second steps, as the entry keeps them.
inline FTIME pack_time(unsigned hours, unsigned minutes, unsigned seconds) {
    return static_cast<FTIME>((hours << 11) | (minutes << 5) | (seconds / 2));
}

// Country settings with these date and time layouts and nothing else set.
inline COUNTRYINFO country_info(USHORT date_fmt, char date_sep, char time_sep, UCHAR time_fmt) {
    COUNTRYINFO ci;
    std::memset(&ci, 0, sizeof ci);
    ci.fsDateFmt = date_fmt;
    ci.szDateSeparator[0] = date_sep;
    ci.szTimeSeparator[0] = time_sep;
    ci.fsTimeFmt = time_fmt;
    return ci;
}

}  // namespace pm::test
