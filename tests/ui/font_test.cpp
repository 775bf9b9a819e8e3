// The result list's font: which public font the measurement picks, the
// record it leaves in ResultFontAttrs and the height it answers; and the
// draw preparation, which creates the font only where it is not current.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <os2.h>

#include "pmgpi/font_table.h"
#include "pmgpi/presentation_space.h"
#include "trovik.h"
#include "trovik_procs.h"
#include "ui_fixture.h"

namespace {

// A test font whose numbers follow from baseline and match, so that a record filled from the wrong
// font shows: 13 and 3 give 6, 130, 0x13 and 0x23.
FONTMETRICS font(const char* face, bool outline, LONG baseline, LONG match, bool fixed = true) {
    FONTMETRICS f = pm::make_font(
        {face, outline, baseline, baseline / 2, match, static_cast<SHORT>(baseline * 10),
         static_cast<USHORT>(0x10 + match), static_cast<USHORT>(0x20 + match)});
    // Differs on purpose from the 850 expected in the record, which shows that the code page is
    // set and not copied from the font.
    f.usCodePage = 437;
    f.fsType = fixed ? FM_TYPE_FIXED : 0;
    return f;
}

// n fonts alike except for the numbers derived from match, which counts up from first_match.
std::vector<FONTMETRICS> many_outline_couriers(std::size_t n, LONG first_match) {
    std::vector<FONTMETRICS> v;
    for (std::size_t i = 0; i < n; ++i)
        v.push_back(font("Courier", true, 20, first_match + static_cast<LONG>(i)));
    return v;
}

// Checks ResultFontAttrs against the font it should come from. Face, match, registry, selection
// and sizes are copied from f; record length, code page, type and font use are fixed values that
// do not depend on it.
void expect_record_from(const FONTMETRICS& f) {
    const FATTRS& a = ResultFontAttrs;
    EXPECT_EQ(a.usRecordLength, 56);
    EXPECT_EQ(a.fsSelection, f.fsSelection);
    EXPECT_EQ(a.lMatch, f.lMatch);
    EXPECT_STREQ(a.szFacename, f.szFacename);
    EXPECT_EQ(a.idRegistry, f.idRegistry);
    EXPECT_EQ(a.usCodePage, 850);
    EXPECT_EQ(a.lMaxBaselineExt, f.lMaxBaselineExt);
    EXPECT_EQ(a.lAveCharWidth, f.lAveCharWidth);
    EXPECT_EQ(a.fsType, 2);
    EXPECT_EQ(a.fsFontUse, 0);
}

class ResultFontTest : public ui_test::HeadlessDesktop {
  protected:
    void SetUp() override {
        HeadlessDesktop::SetUp();
        // The record is global to the program, so values left by an earlier test must not count as
        // a result of this one.
        std::memset(&ResultFontAttrs, 0, sizeof ResultFontAttrs);
        // A plain static window stands in for the main dialog: the tests call the dialog procedure
        // directly and need a window only for its presentation space.
        hwnd_ = WinCreateWindow(HWND_DESKTOP, WC_STATIC, "", WS_VISIBLE, 0, 0, 100, 100,
                                HWND_DESKTOP, HWND_TOP, IDD_MAIN, nullptr, nullptr);
        ASSERT_NE(hwnd_, NULLHANDLE);
    }
    void use_fonts(std::vector<FONTMETRICS> fonts) {
        // Replaces the platform's font table, so the next measurement sees exactly these fonts.
        pm::Platform::get().install(std::make_unique<pm::FontTable>(std::move(fonts)));
    }
    LONG measure(USHORT id = IDC_FILES) {
        return static_cast<LONG>(
            LONGFROMMR(TROVIKDLGPROC(hwnd_, WM_MEASUREITEM, MPFROMSHORT(id), MPVOID)));
    }
    HWND hwnd_ = NULLHANDLE;
};

TEST(ResultFontRecord, SizesOfTheRecords) {
    // 56 is also the record length that expect_record_from expects.
    EXPECT_EQ(sizeof(FATTRS), 56u);
    EXPECT_EQ(sizeof(FONTMETRICS), 208u);
}

struct PickCase {
    const char* name;
    std::vector<FONTMETRICS> fonts;
    int chosen;  // index into fonts, or -1 for the device's default font
    // The chosen font's lMaxBaselineExt plus 2.
    LONG height;
};

TEST_F(ResultFontTest, MeasurementPicksTheFontAndAnswersItsHeight) {
    // Mono is record 0, the 14 outline Couriers are 1 to 14 and the bitmap Courier is 15, beyond
    // the first 14 records. The choice therefore falls back to Mono, with 20 + 2 = 22.
    std::vector<FONTMETRICS> over14 = {font("Mono", false, 20, 90)};
    for (const FONTMETRICS& f : many_outline_couriers(14, 1))
        over14.push_back(f);
    over14.push_back(font("Courier", false, 11, 50));

    // Here the first 14 records are outline fonts without exception, so neither a bitmap Courier
    // nor another fixed-pitch bitmap font is found among them.
    std::vector<FONTMETRICS> all_outline = many_outline_couriers(15, 1);
    all_outline.push_back(font("Courier", false, 11, 50));

    // The cases follow the order of preference within the first 14 records: the first bitmap
    // Courier, then the first fixed-pitch bitmap font, then the default font. In the third case
    // Helv would do as a fixed-pitch font and comes first, yet COURIER wins, so letter case does
    // not matter. In the fifth, Helv is proportional and the first Mono an outline, which leaves
    // record 2 and 18 + 2 = 20.
    const PickCase cases[] = {
        {"two outline Couriers, then bitmaps of 13 and 16",
         {font("Courier", true, 20, 1), font("Courier", true, 20, 2), font("Courier", false, 13, 3),
          font("Courier", false, 16, 4)},
         2,
         15},
        {"the first record is a bitmap, whatever its size",
         {font("Courier", false, 30, 1), font("Courier", false, 12, 2)},
         0,
         32},
        {"the record's own face name, not the query text",
         {font("Helv", false, 10, 7), font("COURIER", false, 12, 8)},
         1,
         14},
        {"a bitmap Courier beyond the first 14 is never chosen", over14, 0, 22},
        {"no Courier: the first fixed-pitch bitmap font",
         {font("Helv", false, 10, 1, false), font("Mono", true, 12, 2), font("Mono", false, 18, 3),
          font("Other", false, 9, 4)},
         2,
         20},
        {"outline Couriers only and nothing else fits: the default font",
         {font("Courier", true, 20, 1), font("Helv", false, 10, 2, false)},
         -1,
         pm::FontTable::default_font().lMaxBaselineExt + 2},
        {"more than 14 fonts, none of the first 14 fits: the default font", all_outline, -1,
         pm::FontTable::default_font().lMaxBaselineExt + 2},
        {"a device without fonts: the default font",
         {},
         -1,
         pm::FontTable::default_font().lMaxBaselineExt + 2},
    };
    for (const PickCase& c : cases) {
        SCOPED_TRACE(c.name);
        use_fonts(c.fonts);
        // Cleared for each case, so a measurement that writes nothing cannot pass on the record of
        // the case before.
        std::memset(&ResultFontAttrs, 0, sizeof ResultFontAttrs);
        EXPECT_EQ(measure(), c.height);
        expect_record_from(c.chosen >= 0 ? c.fonts[static_cast<std::size_t>(c.chosen)]
                                         : pm::FontTable::default_font());
    }
}

TEST_F(ResultFontTest, MeasurementWithoutAPresentationSpaceStillGivesACompleteRecord) {
    // A window that is gone has no presentation space: every query fails.
    HWND gone = hwnd_;
    WinDestroyWindow(gone);
    const LONG height = MeasureResultItem(gone);
    // With no font metrics to go by, the height comes from the system's character height, with the
    // same 2 added as for a real font.
    EXPECT_EQ(height, WinQuerySysValue(HWND_DESKTOP, SV_CYCHAR) + 2);
    // Makes sure that the system value itself is not 0, which the comparison above would not
    // notice.
    EXPECT_GT(height, 2);
    EXPECT_EQ(ResultFontAttrs.usRecordLength, 56);
    EXPECT_EQ(ResultFontAttrs.usCodePage, 850);
    EXPECT_EQ(ResultFontAttrs.fsType, 2);
    EXPECT_EQ(ResultFontAttrs.lAveCharWidth, WinQuerySysValue(HWND_DESKTOP, SV_CXCHAR));
}

TEST_F(ResultFontTest, OtherControlsAreAnsweredZeroAndLeaveTheRecordAlone) {
    use_fonts({font("Courier", false, 13, 3)});
    // A real measurement first, so that the record has contents which a stray write or a reset
    // would change.
    ASSERT_EQ(measure(), 15);
    FATTRS before = ResultFontAttrs;

    HPS hps = WinGetPS(hwnd_);
    OWNERITEM oi{};
    oi.hps = hps;
    for (USHORT id : {USHORT(IDC_DRIVES), USHORT(IDC_PATTERN), USHORT(0), USHORT(0xFFFF)}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(measure(id), 0);
        EXPECT_EQ(LONGFROMMR(TROVIKDLGPROC(hwnd_, WM_DRAWITEM, MPFROMSHORT(id), MPFROMP(&oi))), 0u);
        EXPECT_EQ(std::memcmp(&before, &ResultFontAttrs, sizeof before), 0);
        // Neither measuring nor drawing another control may select a font or create one in the
        // presentation space.
        EXPECT_EQ(GpiQueryCharSet(hps), LCID_DEFAULT);
        EXPECT_TRUE(pm::svc<pm::PsTable>().get(hps)->fonts.empty());
    }
    WinReleasePS(hps);
}

TEST_F(ResultFontTest, DrawPreparationMakesFontOneCurrentOnlyWhereItIsNot) {
    use_fonts({font("Courier", false, 13, 3)});
    ASSERT_EQ(measure(), 15);

    // A font unlike the measured one in face and height, so the comparisons below can tell which
    // of the two is stored under id 1.
    FATTRS other{};
    other.usRecordLength = sizeof(FATTRS);
    std::strcpy(other.szFacename, "Other");
    other.lMaxBaselineExt = 99;

    struct DrawCase {
        const char* name;
        LONG preset_lcid;  // 0: nothing defined
        bool expect_result_font;
    } cases[] = {
        {"the default font is current", 0, true},
        {"another logical font is current", 2, true},
        {"font 1 is already current: nothing but the query", 1, false},
    };
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new presentation space for each case, so that fonts made in one do not carry over to
        // the next.
        HPS hps = WinGetPS(hwnd_);
        if (c.preset_lcid != 0) {
            ASSERT_NE(GpiCreateLogFont(hps, nullptr, c.preset_lcid, &other), GPI_ERROR);
            ASSERT_TRUE(GpiSetCharSet(hps, c.preset_lcid));
        }
        OWNERITEM oi{};
        oi.hps = hps;
        EXPECT_EQ(
            LONGFROMMR(TROVIKDLGPROC(hwnd_, WM_DRAWITEM, MPFROMSHORT(IDC_FILES), MPFROMP(&oi))),
            0u);

        // Looks into the platform's own table, since the answer 0 says nothing about which font
        // was made current.
        const pm::PresentationSpace* ps = pm::svc<pm::PsTable>().get(hps);
        ASSERT_NE(ps, nullptr);
        EXPECT_EQ(ps->charset, 1);
        ASSERT_TRUE(ps->fonts.contains(1));
        const FATTRS& one = ps->fonts.at(1);
        if (c.expect_result_font) {
            EXPECT_EQ(std::memcmp(&one, &ResultFontAttrs, sizeof one), 0);
        } else {
            // Font 1 was preset to other and must still be other: had the procedure created the
            // font again, the result font would be here.
            EXPECT_EQ(std::memcmp(&one, &other, sizeof one), 0);
        }
        // The font that was current before must remain defined; only the selection moves on to
        // font 1.
        if (c.preset_lcid == 2) {
            EXPECT_TRUE(ps->fonts.contains(2));
        }
        WinReleasePS(hps);
    }
}

}  // namespace
