#include "nls/locale_formats.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace pm {

namespace {

enum class Field { None, Day, Month, Year, Hour12, Hour24, Minute, Second, AmPm, Other };

// One directive of a format: its field and where the literal text after it
// ends; composite directives are expanded before scanning.
struct Token {
    Field field;
    std::string literal_after;
};

Field field_of(char conv) {
    switch (conv) {
        case 'd':
        case 'e':
            return Field::Day;
        case 'm':
        case 'b':
        case 'B':
        case 'h':
            return Field::Month;
        case 'y':
        case 'Y':
        case 'C':
        case 'g':
        case 'G':
            return Field::Year;
        case 'I':
        case 'l':
            return Field::Hour12;
        case 'H':
        case 'k':
            return Field::Hour24;
        case 'M':
            return Field::Minute;
        case 'S':
            return Field::Second;
        case 'p':
        case 'P':
            return Field::AmPm;
        default:
            return Field::Other;
    }
}

// Where the conversion character of the directive at fmt[i] ('%') stands,
// past its flags, width and E or O modifier; fmt.size() when it has none.
std::size_t conversion_at(std::string_view fmt, std::size_t i) {
    std::size_t j = i + 1;
    while (j < fmt.size() && std::string_view("_-0^#").find(fmt[j]) != std::string_view::npos)
        ++j;
    while (j < fmt.size() && fmt[j] >= '0' && fmt[j] <= '9')
        ++j;
    if (j < fmt.size() && (fmt[j] == 'E' || fmt[j] == 'O'))
        ++j;
    return j;
}

// Replaces the directives that stand for several fields.
std::string expand(std::string_view fmt, std::string_view ampm, int depth = 0) {
    std::string out;
    for (std::size_t i = 0; i < fmt.size(); ++i) {
        if (fmt[i] != '%' || i + 1 >= fmt.size()) {
            out += fmt[i];
            continue;
        }
        const std::size_t j = conversion_at(fmt, i);
        if (j >= fmt.size()) {
            out.append(fmt.substr(i));
            break;
        }
        const char c = fmt[j];
        const char* sub = nullptr;
        switch (c) {
            case 'D':
                sub = "%m/%d/%y";
                break;
            case 'F':
                sub = "%Y-%m-%d";
                break;
            case 'T':
                sub = "%H:%M:%S";
                break;
            case 'R':
                sub = "%H:%M";
                break;
            default:
                break;
        }
        if (sub) {
            out += sub;
        } else if (c == 'r' && depth == 0) {
            out += ampm.empty() ? std::string("%I:%M:%S %p") : expand(ampm, {}, depth + 1);
        } else {
            out.append(fmt.substr(i, j - i + 1));
        }
        i = j;
    }
    return out;
}

std::vector<Token> tokens_of(std::string_view fmt) {
    std::vector<Token> out;
    std::string leading;  // text before the first directive: not used
    auto lit = [&]() -> std::string& { return out.empty() ? leading : out.back().literal_after; };
    for (std::size_t i = 0; i < fmt.size(); ++i) {
        if (fmt[i] != '%' || i + 1 >= fmt.size()) {
            lit() += fmt[i];
            continue;
        }
        const std::size_t j = conversion_at(fmt, i);
        if (j >= fmt.size())
            break;
        const char c = fmt[j];
        i = j;
        if (c == '%') {
            lit() += '%';
        } else if (c == 'n') {
            lit() += '\n';
        } else if (c == 't') {
            lit() += '\t';
        } else {
            out.push_back({field_of(c), {}});
        }
    }
    return out;
}

// A separator is one printable ASCII character other than the blank;
// blanks around it are not part of it.
bool separator_of(std::string_view text, char fallback, CHAR sep[2]) {
    std::size_t b = text.find_first_not_of(' ');
    std::size_t e = text.find_last_not_of(' ');
    char c = fallback;
    bool found = false;
    if (b != std::string_view::npos && b == e) {
        const unsigned char u = static_cast<unsigned char>(text[b]);
        if (u > 0x20 && u < 0x7F) {
            c = static_cast<char>(u);
            found = true;
        }
    }
    sep[0] = c;
    sep[1] = '\0';
    return found;
}

void copy_ascii(std::string_view s, CHAR* dst, std::size_t size, const char* fallback) {
    std::string_view use = s;
    for (unsigned char c : s) {
        if (c < 0x20 || c >= 0x7F) {
            use = fallback;
            break;
        }
    }
    if (use.empty() || use.size() >= size)
        use = fallback;
    std::memset(dst, 0, size);
    std::memcpy(dst, use.data(), use.size());
}

struct Territory {
    const char* code;
    USHORT country;
};

// Telephone country codes, as the platform numbers countries.
constexpr Territory kTerritories[] = {
    {"US", 1},  {"CA", 2},  {"NL", 31}, {"BE", 32},  {"FR", 33},  {"ES", 34},  {"HU", 36},
    {"IT", 39}, {"CH", 41}, {"CZ", 42}, {"AT", 43},  {"GB", 44},  {"DK", 45},  {"SE", 46},
    {"NO", 47}, {"PL", 48}, {"DE", 49}, {"BR", 55},  {"AU", 61},  {"JP", 81},  {"KR", 82},
    {"CN", 86}, {"TW", 88}, {"TR", 90}, {"PT", 351}, {"IS", 354}, {"FI", 358},
};

USHORT country_of(std::string_view name) {
    const std::size_t us = name.find('_');
    if (us == std::string_view::npos || us + 3 > name.size())
        return 1;
    const std::string_view t = name.substr(us + 1, 2);
    for (const Territory& k : kTerritories) {
        if (t == k.code)
            return k.country;
    }
    return 1;
}

USHORT codepage_of(std::string_view codeset) {
    if (codeset == "UTF-8")
        return 1208;
    if (codeset == "ISO-8859-1")
        return 819;
    return 437;
}

}  // namespace

COUNTRYINFO country_info_from(const LocaleFormats& f) {
    COUNTRYINFO ci;
    std::memset(&ci, 0, sizeof ci);
    ci.country = country_of(f.name);
    ci.codepage = codepage_of(f.codeset);

    // Date: the order of the first two fields found, and the text between
    // the first and the second.
    ci.fsDateFmt = DATEFMT_MM_DD_YY;
    const std::vector<Token> date = tokens_of(expand(f.d_fmt, f.t_fmt_ampm));
    std::vector<const Token*> fields;
    for (const Token& t : date) {
        if (t.field == Field::Day || t.field == Field::Month || t.field == Field::Year) {
            fields.push_back(&t);
        }
    }
    if (!fields.empty()) {
        switch (fields[0]->field) {
            case Field::Day:
                ci.fsDateFmt = DATEFMT_DD_MM_YY;
                break;
            case Field::Year:
                ci.fsDateFmt = DATEFMT_YY_MM_DD;
                break;
            default:
                break;
        }
    }
    separator_of(fields.size() >= 2 ? std::string_view(fields[0]->literal_after) : "", '/',
                 ci.szDateSeparator);

    // Time: the clock from any 12-hour directive, the separator from the
    // text after the hours.
    ci.fsTimeFmt = 1;
    std::string_view after_hours;
    bool have_hours = false;
    const std::vector<Token> time = tokens_of(expand(f.t_fmt, f.t_fmt_ampm));
    for (const Token& t : time) {
        if (t.field == Field::Hour12 || t.field == Field::AmPm)
            ci.fsTimeFmt = 0;
        if (!have_hours && (t.field == Field::Hour12 || t.field == Field::Hour24)) {
            have_hours = true;
            after_hours = t.literal_after;
        }
    }
    separator_of(after_hours, ':', ci.szTimeSeparator);

    // The decimal sign is one character, as a separator is: never a blank.
    separator_of(f.decimal, '.', ci.szDecimal);
    // A thousands separator the record cannot hold becomes the one that does
    // not clash with the decimal sign.
    copy_ascii(f.thousands, ci.szThousandsSeparator, sizeof ci.szThousandsSeparator,
               ci.szDecimal[0] == ',' ? "." : ",");
    // CRNCYSTR begins with '-' (symbol before the amount), '+' (after) or
    // '.' (in place of the decimal point).
    std::string_view cur = f.currency;
    ci.fsCurrencyFmt = 0;
    if (!cur.empty() && (cur[0] == '-' || cur[0] == '+' || cur[0] == '.')) {
        if (cur[0] == '+')
            ci.fsCurrencyFmt = 1;
        cur.remove_prefix(1);
    }
    copy_ascii(cur, ci.szCurrency, sizeof ci.szCurrency, "$");
    ci.cDecimalPlace = 2;
    copy_ascii(ci.szDecimal[0] == ',' ? ";" : ",", ci.szDataSeparator, sizeof ci.szDataSeparator,
               ",");
    return ci;
}

std::string time_locale_name() {
    for (const char* var : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v)
            return v;
    }
    return "C";
}

bool read_locale_formats(const std::string& name, LocaleFormats& out) {
    locale_t loc = ::newlocale(LC_ALL_MASK, name.c_str(), static_cast<locale_t>(0));
    if (!loc) {
        // A locale may lack the other categories: the time ones suffice.
        loc = ::newlocale(LC_TIME_MASK, name.c_str(), static_cast<locale_t>(0));
    }
    if (!loc)
        return false;
    out.name = name;
    out.d_fmt = ::nl_langinfo_l(D_FMT, loc);
    out.t_fmt = ::nl_langinfo_l(T_FMT, loc);
    out.t_fmt_ampm = ::nl_langinfo_l(T_FMT_AMPM, loc);
    out.codeset = ::nl_langinfo_l(CODESET, loc);
    out.decimal = ::nl_langinfo_l(RADIXCHAR, loc);
    out.thousands = ::nl_langinfo_l(THOUSEP, loc);
    out.currency = ::nl_langinfo_l(CRNCYSTR, loc);
    ::freelocale(loc);
    return true;
}

}  // namespace pm
