// The country record from a locale's own texts: date order and separator
// from its date format, time separator and clock from its time format.
#pragma once

#include <string>
#include <string_view>

#include <os2.h>

namespace pm {

// What a locale says, as nl_langinfo answers it.
struct LocaleFormats {
    std::string name;        // the locale's name, such as "de_DE.UTF-8"
    std::string d_fmt;       // D_FMT
    std::string t_fmt;       // T_FMT
    std::string t_fmt_ampm;  // T_FMT_AMPM, what %r stands for
    std::string codeset;     // CODESET
    std::string decimal;     // RADIXCHAR
    std::string thousands;   // THOUSEP
    std::string currency;    // CRNCYSTR, with its leading position sign
};

// The record for these formats. Where the locale gives no usable value, the
// C locale's: month-day-year, "/" between date fields, ":" in times, and
// the 24-hour clock.
COUNTRYINFO country_info_from(const LocaleFormats& f);

// The name of the locale that decides the time formats: LC_ALL, else
// LC_TIME, else LANG (the first set and not empty), else "C".
std::string time_locale_name();

// The formats of the named locale, or nothing when the host has no such
// locale.
bool read_locale_formats(const std::string& name, LocaleFormats& out);

}  // namespace pm
