/*
 * Checks how a locale's date, time and number formats become a COUNTRYINFO record, and how
 * DosGetCtryInfo hands that record out. The CountryFormatsTest cases mostly feed hand-made
 * LocaleFormats to country_info_from, so they depend on no installed locale. The CountryTest cases
 * go through the platform's Country service, which holds state, so their fixture resets the
 * platform around each of them. Tests that touch environment variables either put them back or
 * make the change in a child process.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <os2.h>

#include "core/platform.h"
#include "nls/country.h"
#include "nls/locale_formats.h"
#include "support/child_process.h"
#include "support/temp_tree.h"

namespace {

// The buffer length cases below use 38 as the length of a whole record.
static_assert(sizeof(COUNTRYINFO) == 38);

// Each row goes through country_info_from on its own, and the checks are EXPECTs tagged with the
// row's name, so one bad row does not hide the others.
TEST(CountryFormatsTest, DateAndTimeLayoutComeFromTheLocalesFormats) {
    struct Case {
        const char* what;
        const char* d_fmt;
        const char* t_fmt;
        const char* t_fmt_ampm;
        // 0 puts the month first, 1 the day, 2 the year.
        USHORT date_order;
        char date_sep;
        char time_sep;
        UCHAR clock;  // 0: 12-hour, 1: 24-hour
    };
    // A separator is taken only when one printable ASCII character is left once blanks are
    // dropped: "%d / %m / %Y" gives '/', while "%d-/%m-/%y" has two characters and falls back to
    // '/'. The fallbacks are '/' and ':', also for the multibyte signs of ja_JP. The clock follows
    // t_fmt alone: en_GB has a 12-hour t_fmt_ampm, but its "%T" makes it 24-hour, and "%r" means
    // 12-hour even when t_fmt_ampm is empty.
    const Case cases[] = {
        {"C", "%m/%d/%y", "%H:%M:%S", "%I:%M:%S %p", 0, '/', ':', 1},
        {"en_US", "%m/%d/%Y", "%r", "%I:%M:%S %p", 0, '/', ':', 0},
        {"en_GB", "%d/%m/%y", "%T", "%l:%M:%S %P %Z", 1, '/', ':', 1},
        {"de_DE", "%d.%m.%Y", "%T", "", 1, '.', ':', 1},
        {"fr_FR", "%d/%m/%Y", "%T", "", 1, '/', ':', 1},
        {"sv_SE", "%Y-%m-%d", "%H:%M:%S", "", 2, '-', ':', 1},
        {"ja_JP", "%Y\xe5\xb9\xb4%m\xe6\x9c\x88%d\xe6\x97\xa5",
         "%H\xe6\x99\x82%M\xe5\x88\x86%S\xe7\xa7\x92",
         "%p%I\xe6\x99\x82%M\xe5\x88\x86%S\xe7\xa7\x92", 2, '/', ':', 1},
        {"fi_FI", "%d.%m.%Y", "%H.%M.%S", "", 1, '.', '.', 1},
        {"hu_HU", "%Y. %m. %d.", "%H:%M:%S", "", 2, '.', ':', 1},
        {"cs_CZ", "%-d.%-m.%Y", "%H:%M:%S", "", 1, '.', ':', 1},
        {"composite %D", "%D", "%R", "", 0, '/', ':', 1},
        {"composite %F", "%F", "%T", "", 2, '-', ':', 1},
        {"%r without T_FMT_AMPM", "%x", "%r", "", 0, '/', ':', 0},
        {"words between", "%e %B %Y", "%I:%M %p", "", 1, '/', ':', 0},
        {"percent sign", "%d%%%m%%%y", "%Hh%M", "", 1, '%', 'h', 1},
        {"control character", "%d\x01%m\x01%y", "%k\t%M", "", 1, '/', ':', 1},
        {"two characters", "%d-/%m-/%y", "%H::%M", "", 1, '/', ':', 1},
        {"blanks around", "%d / %m / %Y", "%H : %M", "", 1, '/', ':', 1},
        {"blank only", "%d %m %Y", "%H %M", "", 1, '/', ':', 1},
        {"modifiers", "%Od|%Om|%Ey", "%OH;%OM", "", 1, '|', ';', 1},
        {"only a year", "%Y", "%H", "", 2, '/', ':', 1},
        {"empty", "", "", "", 0, '/', ':', 1},
        {"am/pm only", "%y/%m/%d", "%H:%M %p", "", 2, '/', ':', 0},
    };
    for (const Case& c : cases) {
        pm::LocaleFormats f;
        f.name = c.what;
        f.d_fmt = c.d_fmt;
        f.t_fmt = c.t_fmt;
        f.t_fmt_ampm = c.t_fmt_ampm;
        const COUNTRYINFO ci = pm::country_info_from(f);
        EXPECT_EQ(ci.fsDateFmt, c.date_order) << c.what;
        EXPECT_EQ(ci.szDateSeparator[0], c.date_sep) << c.what;
        // The separator fields hold strings, so the one character must be followed by a NUL.
        EXPECT_EQ(ci.szDateSeparator[1], '\0') << c.what;
        EXPECT_EQ(ci.szTimeSeparator[0], c.time_sep) << c.what;
        EXPECT_EQ(ci.szTimeSeparator[1], '\0') << c.what;
        EXPECT_EQ(ci.fsTimeFmt, c.clock) << c.what;
    }
}

// The same LocaleFormats is changed step by step, so a field not set again keeps its value from
// the step before.
TEST(CountryFormatsTest, NumberTextsKeepToTheirFieldsAndToAscii) {
    pm::LocaleFormats f;
    f.name = "de_DE.UTF-8";
    f.codeset = "UTF-8";
    f.decimal = ",";
    f.thousands = "\xe2\x80\xaf";  // a narrow no-break space: not ASCII
    f.currency = "+\xe2\x82\xac";  // the euro sign: not ASCII
    COUNTRYINFO ci = pm::country_info_from(f);
    EXPECT_EQ(ci.country, 49);
    EXPECT_STREQ(ci.szDecimal, ",");
    // The fallback depends on the decimal sign, so that the two differ: '.' here beside a decimal
    // ',', and ',' further down beside a decimal '.'.
    EXPECT_STREQ(ci.szThousandsSeparator, ".");
    EXPECT_STREQ(ci.szCurrency, "$");
    // The sign in front of the currency text gives its position and survives even when the text
    // itself is refused: '+' puts the symbol after the amount.
    EXPECT_EQ(ci.fsCurrencyFmt, 1);
    // With ',' as the decimal sign, a list of numbers needs another separator, hence ';'.
    EXPECT_STREQ(ci.szDataSeparator, ";");

    f.name = "C";
    f.decimal = ".";
    f.thousands = "";
    f.currency = "-USD";
    ci = pm::country_info_from(f);
    EXPECT_EQ(ci.country, 1);
    EXPECT_STREQ(ci.szCurrency, "USD");
    EXPECT_STREQ(ci.szThousandsSeparator, ",");
    EXPECT_STREQ(ci.szDataSeparator, ",");

    // A decimal sign that is a blank, or no single character, is the C
    // locale's; a thousands separator may be a blank.
    for (const char* decimal : {" ", "", "\xc2\xb7", ",,"}) {
        f.decimal = decimal;
        f.thousands = " ";
        ci = pm::country_info_from(f);
        EXPECT_STREQ(ci.szDecimal, ".") << "[" << decimal << "]";
        EXPECT_STREQ(ci.szThousandsSeparator, " ");
    }
}

// A text as long as its field leaves no room for the NUL: it is not taken,
// the field holds its fallback; one character shorter fits.
TEST(CountryFormatsTest, ATextThatWouldFillItsFieldIsNotTaken) {
    // The leading sign of the currency is not stored and does not count: "-EURO" needs four
    // characters and a NUL and fits, "-EURO5" needs one more and becomes "$". For the thousands
    // separator one character fits and two do not.
    const struct {
        const char* thousands;
        const char* currency;
        const char* want_thousands;
        const char* want_currency;
    } cases[] = {
        {"'", "-EURO", "'", "EURO"},
        {"''", "-EURO5", ",", "$"},
        {"'''", "+EUROPE", ",", "$"},
    };
    for (const auto& c : cases) {
        pm::LocaleFormats f;
        f.name = "C";
        f.decimal = ".";
        f.thousands = c.thousands;
        f.currency = c.currency;
        const COUNTRYINFO ci = pm::country_info_from(f);
        SCOPED_TRACE(std::string(c.thousands) + " " + c.currency);
        // These are ASSERTs because the string comparisons below would run past a field that has
        // no NUL.
        ASSERT_NE(std::memchr(ci.szThousandsSeparator, '\0', sizeof ci.szThousandsSeparator),
                  nullptr);
        ASSERT_NE(std::memchr(ci.szCurrency, '\0', sizeof ci.szCurrency), nullptr);
        EXPECT_STREQ(ci.szThousandsSeparator, c.want_thousands);
        EXPECT_STREQ(ci.szCurrency, c.want_currency);
    }
}

// LC_ALL wins over LC_TIME, and LC_TIME over LANG. An empty variable counts as unset, as in the
// second row, and with none left the name is "C".
TEST(CountryFormatsTest, TheTimeLocaleIsFoundThroughTheUsualVariables) {
    struct Case {
        const char* lc_all;
        const char* lc_time;
        const char* lang;
        const char* expected;
    };
    const Case cases[] = {
        {"de_DE.UTF-8", "sv_SE.UTF-8", "en_US.UTF-8", "de_DE.UTF-8"},
        {"", "sv_SE.UTF-8", "en_US.UTF-8", "sv_SE.UTF-8"},
        {nullptr, nullptr, "en_US.UTF-8", "en_US.UTF-8"},
        {nullptr, "", "", "C"},
        {nullptr, nullptr, nullptr, "C"},
    };
    const char* vars[] = {"LC_ALL", "LC_TIME", "LANG"};
    std::string saved[3];
    // Tells a variable that was unset from one that was empty, so that the restore at the end can
    // do the right one.
    bool had[3];
    for (int i = 0; i < 3; ++i) {
        const char* v = std::getenv(vars[i]);
        had[i] = v != nullptr;
        if (v)
            saved[i] = v;
    }
    for (const Case& c : cases) {
        const char* values[] = {c.lc_all, c.lc_time, c.lang};
        for (int i = 0; i < 3; ++i) {
            if (values[i]) {
                ::setenv(vars[i], values[i], 1);
            } else {
                ::unsetenv(vars[i]);
            }
        }
        // An ASSERT here would return before the variables are restored and leave them changed for
        // later tests.
        EXPECT_EQ(pm::time_locale_name(), c.expected);
    }
    for (int i = 0; i < 3; ++i) {
        if (had[i]) {
            ::setenv(vars[i], saved[i].c_str(), 1);
        } else {
            ::unsetenv(vars[i]);
        }
    }
}

// The buffer length test leaves an override and a failure switch set on the Country service; the
// resets keep them from the next test.
class CountryTest : public ::testing::Test {
  protected:
    void SetUp() override { pm::Platform::get().reset(); }
    void TearDown() override { pm::Platform::get().reset(); }
};

TEST_F(CountryTest, TheBufferLengthIsHonoured) {
    COUNTRYINFO set;
    // Whole records are compared byte by byte below, so the fields not set here need a known value
    // too.
    std::memset(&set, 0, sizeof set);
    set.country = 46;
    set.fsDateFmt = DATEFMT_YY_MM_DD;
    std::strcpy(set.szDateSeparator, "-");
    std::strcpy(set.szTimeSeparator, ".");
    set.fsTimeFmt = 1;
    pm::svc<pm::Country>().set_override(set);

    struct Case {
        USHORT cb;
        USHORT written;
    };
    // A length above the record's size is cut to 38, and a shorter one gives just the first bytes:
    // 10 copies 10.
    for (const Case c : {Case{38, 38}, Case{100, 38}, Case{10, 10}, Case{0, 0}}) {
        unsigned char buf[64];
        std::memset(buf, 0xEE, sizeof buf);
        // Starts at a value no case expects, so that the 0 for an empty buffer must have been
        // written by the call.
        USHORT len = 0xFFFF;
        COUNTRYCODE cc{0, 0};
        EXPECT_EQ(DosGetCtryInfo(c.cb, &cc, reinterpret_cast<PCOUNTRYINFO>(buf), &len), NO_ERROR);
        EXPECT_EQ(len, c.written);
        EXPECT_EQ(std::memcmp(buf, &set, c.written), 0) << c.cb;
        for (std::size_t i = c.written; i < sizeof buf; ++i) {
            ASSERT_EQ(buf[i], 0xEE) << "byte " << i << " written with cb " << c.cb;
        }
    }
    COUNTRYINFO ci;
    USHORT len;
    // The override is country 46: asking for 81 fails, asking for 46 by number works like asking
    // for 0, the current country.
    COUNTRYCODE other{81, 0};
    EXPECT_EQ(DosGetCtryInfo(sizeof ci, &other, &ci, &len), ERROR_NLS_NO_COUNTRY_FILE);
    COUNTRYCODE same{46, 0};
    EXPECT_EQ(DosGetCtryInfo(sizeof ci, &same, &ci, &len), NO_ERROR);
    EXPECT_EQ(DosGetCtryInfo(sizeof ci, nullptr, nullptr, &len), ERROR_INVALID_PARAMETER);
    pm::svc<pm::Country>().set_failing(true);
    EXPECT_NE(DosGetCtryInfo(sizeof ci, &same, &ci, &len), NO_ERROR);
}

// The settings of a locale made for the test, read in a child process so
// that the test's own environment stays as it is.
TEST_F(CountryTest, AGeneratedLocaleGivesItsSettings) {
    pm::test::TempTree t;
    const std::string cmd =
        "localedef -i de_DE -f UTF-8 " + t.at("de_DE.UTF-8") + " >/dev/null 2>&1";
    // Without locale sources on the host there is nothing to test, so the test is skipped and does
    // not fail.
    if (std::system(cmd.c_str()) != 0 || !std::filesystem::exists(t.at("de_DE.UTF-8/LC_TIME"))) {
        GTEST_SKIP() << "localedef cannot make de_DE.UTF-8 here (no locale sources)";
    }
    const pm::test::ChildOutcome child = pm::test::in_child_process([&t](int fd) {
        ::setenv("LOCPATH", t.path().c_str(), 1);
        ::unsetenv("LC_ALL");
        ::setenv("LC_TIME", "de_DE.UTF-8", 1);
        ::setenv("LANG", "ja_JP.UTF-8", 1);
        // LC_ALL is unset above because it would win over LC_TIME, and LANG names another locale
        // to show that it is not the one used.
        COUNTRYINFO ci;
        USHORT len = 0;
        COUNTRYCODE cc{0, 0};
        const USHORT rc = DosGetCtryInfo(sizeof ci, &cc, &ci, &len);
        char out[64];
        const int n =
            std::snprintf(out, sizeof out, "%u %u %u %s %s %u %s", rc, len, ci.fsDateFmt,
                          ci.szDateSeparator, ci.szTimeSeparator, ci.fsTimeFmt, ci.szDecimal);
        if (::write(fd, out, n) != n)
            std::_Exit(1);
    });
    ASSERT_TRUE(child.succeeded());
    // In order: return code 0, 38 bytes, day first, '.', ':', 24-hour clock, decimal ','. The
    // decimal sign comes from de_DE as well, though only LC_TIME names it here.
    EXPECT_EQ(child.text, "0 38 1 . : 1 ,");
}

TEST_F(CountryTest, TheHostsSettingsAreComputedOnce) {
    pm::Country& c = pm::svc<pm::Country>();
    // The address shows that the same record is returned, the copy that its contents were not
    // computed again in place.
    const COUNTRYINFO* first = &c.info();
    const COUNTRYINFO copy = *first;
    const char* lc = std::getenv("LC_ALL");
    // Copied because setenv may invalidate the text getenv returned; afterwards lc is only tested
    // for null.
    const std::string saved = lc ? lc : "";
    ::setenv("LC_ALL", "C", 1);
    EXPECT_EQ(&c.info(), first);
    EXPECT_EQ(std::memcmp(&c.info(), &copy, sizeof copy), 0);
    if (lc) {
        ::setenv("LC_ALL", saved.c_str(), 1);
    } else {
        ::unsetenv("LC_ALL");
    }
}

}  // namespace
