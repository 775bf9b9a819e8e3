// libFuzzer target: the country record made from a locale's texts, and the
// date and time texts of a file line made with it. The input holds the
// texts, NUL-separated: name, date format, time format, 12-hour time
// format, code set, decimal sign, thousands separator, currency. Whatever
// they say, the record holds a known date order and clock, separators of
// one printable character other than the blank, and printable,
// NUL-terminated texts; the date and time texts fit their buffers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include <os2.h>

#include "core/platform.h"
#include "nls/country.h"
#include "nls/locale_formats.h"
#include "search/search.h"

namespace {

void check_text(const CHAR* text, std::size_t size, bool blank_allowed) {
    const void* end = std::memchr(text, '\0', size);
    if (!end)
        __builtin_trap();
    for (const CHAR* p = text; p != end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c >= 0x7F || (c == ' ' && !blank_allowed))
            __builtin_trap();
    }
}

void check_separator(const CHAR sep[2]) {
    const auto c = static_cast<unsigned char>(sep[0]);
    if (c <= 0x20 || c >= 0x7F || sep[1] != '\0')
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    pm::LocaleFormats f;
    std::string* const fields[] = {&f.name,    &f.d_fmt,   &f.t_fmt,     &f.t_fmt_ampm,
                                   &f.codeset, &f.decimal, &f.thousands, &f.currency};
    for (std::string* field : fields) {
        const std::size_t cut = rest.find('\0');
        *field = std::string(rest.substr(0, cut));
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    }
    const COUNTRYINFO ci = pm::country_info_from(f);
    if (ci.fsDateFmt > 2 || ci.fsTimeFmt > 1 || ci.fsCurrencyFmt > 1 || ci.cDecimalPlace != 2)
        __builtin_trap();
    check_separator(ci.szDateSeparator);
    check_separator(ci.szTimeSeparator);
    check_text(ci.szDecimal, sizeof ci.szDecimal, false);
    check_text(ci.szThousandsSeparator, sizeof ci.szThousandsSeparator, true);
    check_text(ci.szCurrency, sizeof ci.szCurrency, true);
    check_text(ci.szDataSeparator, sizeof ci.szDataSeparator, false);

    // The file line's texts under this record, for a few dates and times at
    // the ends of their ranges.
    pm::svc<pm::Country>().set_override(ci);
    const USHORT dates[] = {0x0021, 0xFF9F, 0x1A2B, 0xFFFF, 0};
    const USHORT times[] = {0x0000, 0xBF7D, 0x6000, 0xFFFF, 0x0C1E};
    for (int i = 0; i < 5; ++i) {
        FDATE d;
        FTIME t;
        std::memcpy(&d, &dates[i], sizeof d);
        std::memcpy(&t, &times[i], sizeof t);
        CHAR date[CCHDATETIME + 8];
        CHAR time[CCHDATETIME + 8];
        std::memset(date, 'x', sizeof date);
        std::memset(time, 'x', sizeof time);
        FormatFileDate(d, date);
        FormatFileTime(t, time);
        check_text(date, CCHDATETIME, true);
        check_text(time, CCHDATETIME, true);
        if (date[CCHDATETIME] != 'x' || time[CCHDATETIME] != 'x')
            __builtin_trap();
    }
    pm::Platform::get().reset();
    return 0;
}
