// The device's public fonts, GpiQueryFonts' count and copy rules, and logical
// fonts on a presentation space.
#include <cstddef>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <os2.h>

#include "core/platform.h"
#include "pmgpi/font_table.h"
#include "pmgpi/presentation_space.h"

namespace {

// Field offsets a program relies on when it copies a record byte for byte.
static_assert(sizeof(FATTRS) == 56);
static_assert(offsetof(FATTRS, lMatch) == 4);
static_assert(offsetof(FATTRS, szFacename) == 8);
static_assert(offsetof(FATTRS, idRegistry) == 40);
static_assert(offsetof(FATTRS, lMaxBaselineExt) == 44);
static_assert(offsetof(FATTRS, fsFontUse) == 54);
// The tests on record sizes below read raw bytes with these numbers: 208 for the whole record, 32
// for the face name and 112 for the baseline extent.
static_assert(sizeof(FONTMETRICS) == 208);
static_assert(offsetof(FONTMETRICS, szFacename) == 32);
static_assert(offsetof(FONTMETRICS, lAveCharWidth) == 100);
static_assert(offsetof(FONTMETRICS, lMaxBaselineExt) == 112);
static_assert(offsetof(FONTMETRICS, fsDefn) == 146);
static_assert(offsetof(FONTMETRICS, fsSelection) == 148);
static_assert(offsetof(FONTMETRICS, lMatch) == 204);

// Gives each test a reset platform and one new presentation space, hps, with no logical font
// created or selected.
class Fonts : public ::testing::Test {
  protected:
    void SetUp() override {
        pm::Platform::get().reset();
        // Created after the reset, so that the handle belongs to the platform the test goes on to
        // use.
        hps = pm::svc<pm::PsTable>().create(NULLHANDLE);
    }
    void TearDown() override { pm::Platform::get().reset(); }

    // A device with the given fonts instead of the terminal's.
    void use_fonts(std::vector<FONTMETRICS> fonts) {
        // Replaces the font table under the existing hps, so a test calls it before its first
        // query.
        pm::Platform::get().install(std::make_unique<pm::FontTable>(std::move(fonts)));
    }

    HPS hps = NULLHANDLE;
};

// Builds the request for exactly the font f. Both the match number and the face are copied, since
// a match number under another face gives only the default font.
FATTRS attrs_for(const FONTMETRICS& f) {
    FATTRS a{};
    // Must be the exact size of the record; GpiCreateLogFont refuses another length.
    a.usRecordLength = sizeof(FATTRS);
    a.fsSelection = f.fsSelection;
    a.lMatch = f.lMatch;
    // Both fields are FACESIZE bytes, so the terminating NUL comes along.
    std::memcpy(a.szFacename, f.szFacename, FACESIZE);
    a.idRegistry = f.idRegistry;
    a.usCodePage = 850;
    a.lMaxBaselineExt = f.lMaxBaselineExt;
    a.lAveCharWidth = f.lAveCharWidth;
    a.fsType = 2;
    return a;
}

TEST_F(Fonts, TerminalOffersOutlineCourierFirstThenCellSizedBitmapCourier) {
    FONTMETRICS recs[14];
    // Holds the room in records on the way in and the number copied on the way out. The return
    // value is the number of fonts that did not fit, so 0 means the whole list is here.
    LONG count = 14;
    ASSERT_EQ(GpiQueryFonts(hps, QF_PUBLIC, "Courier", &count, sizeof(FONTMETRICS), recs), 0);
    ASSERT_GE(count, 2);
    EXPECT_TRUE(recs[0].fsDefn & FM_DEFN_OUTLINE);

    // The first bitmap record is the one a program picks for a fixed-pitch
    // list; an item of its baseline extent + 2 pixels must be one cell row.
    LONG i = 0;
    // Tests the bound first, so that a list of outline fonts alone ends the loop without reading a
    // record that was not filled.
    while (i < count && (recs[i].fsDefn & FM_DEFN_OUTLINE))
        ++i;
    ASSERT_LT(i, count);
    EXPECT_STREQ(recs[i].szFacename, "Courier");
    // 14 + 2 pixels make the 16 of one cell row, and the width of 8 is one cell.
    EXPECT_EQ(recs[i].lMaxBaselineExt, 14);
    EXPECT_EQ(recs[i].lAveCharWidth, 8);
    EXPECT_TRUE(recs[i].fsType & FM_TYPE_FIXED);
    // The later bitmap sizes may be smaller but must still fit a row, so an extent over 14 fails.
    for (LONG j = i; j < count; ++j) {
        if (recs[j].fsDefn & FM_DEFN_OUTLINE)
            continue;
        EXPECT_LE(recs[j].lMaxBaselineExt + 2, 16) << "record " << j;
        EXPECT_EQ(recs[j].lAveCharWidth, 8) << "record " << j;
    }

    // Every font of the device has its own match number, and other faces exist.
    LONG all = 0;
    // With no room and no records the call only counts, and its answer is the total.
    const LONG total = GpiQueryFonts(hps, QF_PUBLIC, nullptr, &all, 0, nullptr);
    std::vector<FONTMETRICS> every(static_cast<std::size_t>(total));
    // Set again because the counting call left the number copied, 0, in it.
    all = total;
    ASSERT_EQ(GpiQueryFonts(hps, QF_PUBLIC, nullptr, &all, sizeof(FONTMETRICS), every.data()), 0);
    std::set<LONG> matches;
    std::set<std::string> faces;
    for (const FONTMETRICS& f : every) {
        matches.insert(f.lMatch);
        faces.insert(f.szFacename);
    }
    // A set drops duplicates, so equal sizes mean that no two fonts share a match number.
    EXPECT_EQ(matches.size(), every.size());
    EXPECT_GT(faces.size(), 1u);
}

TEST_F(Fonts, QueryCountsCopiesAndAnswersTheFontsLeftOver) {
    // The values are face, outline or not, baseline extent, average width and match number; the
    // cases below recognise the fonts by the last.
    use_fonts({pm::make_font({"Courier", true, 14, 8, 11}),
               pm::make_font({"Helv", false, 14, 8, 12}),
               pm::make_font({"Courier", false, 13, 8, 13}),
               pm::make_font({"Courier", false, 16, 8, 14})});
    struct Case {
        const char* face;
        LONG room;
        LONG copied;
        LONG answer;
        std::vector<LONG> matches;  // lMatch of the copied records, in order
    };
    // Copied and left over add up to the fonts of that face: with room for 2 of the three
    // Couriers, 11 and 13 are copied in table order and 1 is answered for 14. The face is compared
    // whole but without regard to case, and a null face takes every font, which an empty one does
    // not.
    const Case cases[] = {
        {"Courier", 14, 3, 0, {11, 13, 14}},
        {"Courier", 2, 2, 1, {11, 13}},
        {"COURIER", 1, 1, 2, {11}},
        {"Courier", 0, 0, 3, {}},  // room 0 asks how many there are
        {nullptr, 14, 4, 0, {11, 12, 13, 14}},
        {"Helv", 14, 1, 0, {12}},
        {"Cour", 14, 0, 0, {}},  // a prefix is not the face
        {"Courier ", 14, 0, 0, {}},
        {"", 14, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face ? c.face : "(null)");
        // Zeroed so that a record written past the count shows up, since no font here has match
        // number 0.
        FONTMETRICS recs[14]{};
        LONG count = c.room;
        EXPECT_EQ(GpiQueryFonts(hps, QF_PUBLIC, c.face, &count, sizeof(FONTMETRICS), recs),
                  c.answer);
        ASSERT_EQ(count, c.copied);
        for (LONG i = 0; i < count; ++i)
            EXPECT_EQ(recs[i].lMatch, c.matches[i]);
        // With 14 copied there would be no next record to look at.
        if (count < 14) {
            EXPECT_EQ(recs[count].lMatch, 0) << "wrote past the copied records";
        }
    }
    // Private fonts: the device has none.
    LONG count = 14;
    FONTMETRICS recs[14];
    EXPECT_EQ(GpiQueryFonts(hps, QF_PRIVATE, nullptr, &count, sizeof(FONTMETRICS), recs), 0);
    EXPECT_EQ(count, 0);
}

TEST_F(Fonts, ShortAndLongRecordSizesCopyAtMostTheRecordSizeAtThatStride) {
    use_fonts({pm::make_font({"Courier", false, 14, 8, 21}),
               pm::make_font({"Courier", false, 12, 8, 22})});
    // 40 ends right after "Courier" and its NUL at offset 32, 116 right after the baseline extent,
    // 208 is the whole record and 300 is larger than it.
    for (const LONG cb : {LONG{40}, LONG{116}, LONG{208}, LONG{300}}) {
        SCOPED_TRACE(cb);
        // Room for three records while the call is told of two; the third must keep its filling.
        std::vector<unsigned char> buf(static_cast<std::size_t>(cb) * 3, 0xAB);
        LONG count = 2;
        ASSERT_EQ(GpiQueryFonts(hps, QF_PUBLIC, "Courier", &count, cb,
                                reinterpret_cast<PFONTMETRICS>(buf.data())),
                  0);
        ASSERT_EQ(count, 2);
        // At most 208 bytes per record are written, so with a size of 300 the bytes 208 to 299 of
        // each record stay 0xAB.
        const std::size_t copied = std::min<std::size_t>(static_cast<std::size_t>(cb), 208);
        for (std::size_t r = 0; r < 2; ++r) {
            // The records lie cb bytes apart, the size the caller gave, and not
            // sizeof(FONTMETRICS).
            const unsigned char* rec = buf.data() + r * static_cast<std::size_t>(cb);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(rec) + 32), "Courier");
            for (std::size_t b = copied; b < static_cast<std::size_t>(cb); ++b) {
                ASSERT_EQ(rec[b], 0xAB) << "record " << r << " byte " << b;
            }
            // Shorter records do not reach the end of the extent field.
            if (cb >= 116) {
                LONG ext = 0;
                std::memcpy(&ext, rec + 112, sizeof ext);
                EXPECT_EQ(ext, r == 0 ? 14 : 12);
            }
        }
        // Nothing past the room given.
        for (std::size_t b = 2 * static_cast<std::size_t>(cb); b < buf.size(); ++b) {
            ASSERT_EQ(buf[b], 0xAB);
        }
    }
}

TEST_F(Fonts, BadQueriesAnswerAltErrorAndLeaveTheCountAlone) {
    FONTMETRICS recs[2];
    struct Case {
        const char* what;
        HPS hps;
        ULONG options;
        bool with_count;
        LONG room;
        LONG cb;
        bool with_records;
    };
    // A handle that was valid once, unlike the invented one.
    const HPS stale = pm::svc<pm::PsTable>().create(NULLHANDLE);
    pm::svc<pm::PsTable>().release(stale);
    // Each row spoils one argument of a query that would otherwise work. A null record pointer is
    // wrong only together with room for records; the counting query passes one with room 0. A
    // known option does not excuse an unknown bit beside it.
    const Case cases[] = {
        {"null handle", NULLHANDLE, QF_PUBLIC, true, 2, 208, true},
        {"invented handle", 0x7777, QF_PUBLIC, true, 2, 208, true},
        {"released handle", stale, QF_PUBLIC, true, 2, 208, true},
        {"no options", hps, 0, true, 2, 208, true},
        {"unknown option", hps, QF_PUBLIC | 0x10, true, 2, 208, true},
        {"no count", hps, QF_PUBLIC, false, 2, 208, true},
        {"negative count", hps, QF_PUBLIC, true, -1, 208, true},
        {"negative record size", hps, QF_PUBLIC, true, 2, -8, true},
        {"room but no records", hps, QF_PUBLIC, true, 2, 208, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LONG count = c.room;
        EXPECT_EQ(GpiQueryFonts(c.hps, c.options, "Courier", c.with_count ? &count : nullptr, c.cb,
                                c.with_records ? recs : nullptr),
                  GPI_ALTERROR);
        // An error must not look like a query that copied nothing, so the count keeps the value it
        // went in with.
        EXPECT_EQ(count, c.room);
    }
}

// Follows one space through its states: default font, font 1 created, selected, a second font
// added and deleted, then everything deleted. The steps build on each other, so their order
// matters.
TEST_F(Fonts, LogicalFontCreationSelectionAndDeletion) {
    FONTMETRICS recs[3];
    LONG count = 3;
    GpiQueryFonts(hps, QF_PUBLIC, "Courier", &count, sizeof(FONTMETRICS), recs);
    ASSERT_EQ(count, 3);
    // Record 0 is the outline font, so this is the first bitmap one, with the extent of 14
    // expected below.
    FATTRS bitmap = attrs_for(recs[1]);

    EXPECT_EQ(GpiQueryCharSet(hps), LCID_DEFAULT);
    EXPECT_EQ(GpiCreateLogFont(hps, nullptr, 1, &bitmap), FONT_MATCH);
    EXPECT_EQ(GpiQueryCharSet(hps), LCID_DEFAULT) << "creating does not select";
    EXPECT_EQ(GpiSetCharSet(hps, 1), TRUE);
    EXPECT_EQ(GpiQueryCharSet(hps), 1);

    FONTMETRICS now{};
    ASSERT_EQ(GpiQueryFontMetrics(hps, sizeof now, &now), TRUE);
    EXPECT_EQ(now.lMatch, recs[1].lMatch);
    EXPECT_EQ(now.lMaxBaselineExt, 14);

    // An id in use stays as it is; an unknown id cannot be selected.
    FATTRS other = attrs_for(recs[2]);
    // The refusal must also leave font 1 unchanged, which the metrics below show by still giving
    // the match number of recs[1].
    EXPECT_EQ(GpiCreateLogFont(hps, nullptr, 1, &other), GPI_ERROR);
    EXPECT_EQ(GpiSetCharSet(hps, 2), FALSE);
    EXPECT_EQ(GpiQueryCharSet(hps), 1);
    ASSERT_EQ(GpiQueryFontMetrics(hps, sizeof now, &now), TRUE);
    EXPECT_EQ(now.lMatch, recs[1].lMatch);

    // 254 is the highest id accepted; 255 is refused in the next test.
    EXPECT_EQ(GpiCreateLogFont(hps, nullptr, 254, &other), FONT_MATCH);
    EXPECT_EQ(GpiSetCharSet(hps, 254), TRUE);
    EXPECT_EQ(GpiDeleteSetId(hps, 254), TRUE);
    EXPECT_EQ(GpiQueryCharSet(hps), LCID_DEFAULT) << "deleting the current font falls back";
    // The id is gone after the first deletion, so a second one fails.
    EXPECT_EQ(GpiDeleteSetId(hps, 254), FALSE);
    EXPECT_EQ(GpiSetCharSet(hps, 1), TRUE) << "font 1 survived";
    EXPECT_EQ(GpiDeleteSetId(hps, LCID_ALL), TRUE);
    EXPECT_EQ(GpiSetCharSet(hps, 1), FALSE);
    // Font 1 was selected when LCID_ALL removed it, so the space must be back to the default font.
    ASSERT_EQ(GpiQueryFontMetrics(hps, sizeof now, &now), TRUE);
    EXPECT_EQ(now.lMatch, pm::FontTable::default_font().lMatch);

    // Each presentation space has its own fonts.
    const HPS second = pm::svc<pm::PsTable>().create(NULLHANDLE);
    // Works again because LCID_ALL freed id 1 in this space.
    EXPECT_EQ(GpiCreateLogFont(hps, nullptr, 1, &bitmap), FONT_MATCH);
    EXPECT_EQ(GpiSetCharSet(second, 1), FALSE);
    EXPECT_EQ(GpiQueryCharSet(second), LCID_DEFAULT);
}

// A match number other than 0 picks the font by number and face; with 0 the size decides. Each row
// that creates a font uses an id of its own, since an id in use would be refused.
TEST_F(Fonts, CreateLogFontMatchesByMatchNumberOrSizeAndRefusesBadInput) {
    use_fonts({pm::make_font({"Courier", true, 14, 8, 31}),
               pm::make_font({"Courier", false, 14, 8, 32}),
               pm::make_font({"Courier", false, 12, 8, 33})});
    struct Case {
        const char* what;
        const char* face;
        LONG match;
        LONG ext;
        LONG width;
        USHORT length;
        LONG lcid;
        LONG answer;
        LONG realised;  // lMatch of the font then drawn in
    };
    // The default font is not one of the three installed above, yet it stays available.
    const LONG def = pm::FontTable::default_font().lMatch;
    // A size of 12 by 8 finds bitmap font 33 although the outline font comes first in the table.
    // No bitmap is 40 by 20, so the outline font 31 serves it. FONT_DEFAULT is not an error: the
    // id exists, can be selected and draws in the default font.
    const Case cases[] = {
        {"match number", "Courier", 33, 0, 0, 56, 1, FONT_MATCH, 33},
        {"match number, face in other case", "cOURIER", 32, 0, 0, 56, 2, FONT_MATCH, 32},
        {"size of a bitmap font", "Courier", 0, 12, 8, 56, 3, FONT_MATCH, 33},
        {"outline font scales to any size", "Courier", 0, 40, 20, 56, 4, FONT_MATCH, 31},
        {"match number of another face", "Helv", 32, 0, 0, 56, 5, FONT_DEFAULT, def},
        {"unknown face", "Garamond", 0, 14, 8, 56, 6, FONT_DEFAULT, def},
        {"lcid 0", "Courier", 32, 0, 0, 56, 0, GPI_ERROR, 0},
        {"lcid 255", "Courier", 32, 0, 0, 56, 255, GPI_ERROR, 0},
        {"negative lcid", "Courier", 32, 0, 0, 56, -2, GPI_ERROR, 0},
        {"wrong record length", "Courier", 32, 0, 0, 40, 7, GPI_ERROR, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FATTRS a{};
        a.usRecordLength = c.length;
        a.lMatch = c.match;
        // The record was zeroed, so copying at most FACESIZE - 1 characters leaves a NUL at the
        // end.
        std::strncpy(a.szFacename, c.face, FACESIZE - 1);
        a.lMaxBaselineExt = c.ext;
        a.lAveCharWidth = c.width;
        EXPECT_EQ(GpiCreateLogFont(hps, nullptr, c.lcid, &a), c.answer);
        if (c.answer == GPI_ERROR) {
            // A refused creation leaves no font under the id. Id 0 can still be selected because
            // it is the default font, not one made here.
            EXPECT_EQ(GpiSetCharSet(hps, c.lcid), c.lcid == 0 ? TRUE : FALSE);
            continue;
        }
        ASSERT_EQ(GpiSetCharSet(hps, c.lcid), TRUE);
        FONTMETRICS now{};
        ASSERT_EQ(GpiQueryFontMetrics(hps, sizeof now, &now), TRUE);
        EXPECT_EQ(now.lMatch, c.realised);
    }
    FATTRS a{};
    a.usRecordLength = sizeof a;
    EXPECT_EQ(GpiCreateLogFont(hps, nullptr, 9, nullptr), GPI_ERROR);
    // The attributes have a valid length here, so it is the unknown handle that is refused.
    EXPECT_EQ(GpiCreateLogFont(0x4242, nullptr, 9, &a), GPI_ERROR);
    EXPECT_EQ(GpiSetCharSet(0x4242, 0), FALSE);
    EXPECT_EQ(GpiQueryCharSet(0x4242), LCID_ERROR);
    EXPECT_EQ(GpiDeleteSetId(0x4242, 1), FALSE);
    FONTMETRICS m;
    EXPECT_EQ(GpiQueryFontMetrics(0x4242, sizeof m, &m), FALSE);
    EXPECT_EQ(GpiQueryFontMetrics(hps, sizeof m, nullptr), FALSE);
    EXPECT_EQ(GpiQueryFontMetrics(hps, -1, &m), FALSE);
}

TEST_F(Fonts, MetricsCopyStopsAtTheSizeAsked) {
    // Eight bytes longer than the record, so that writing past its end would show as well.
    unsigned char buf[208 + 8];
    std::memset(buf, 0xCD, sizeof buf);
    ASSERT_EQ(GpiQueryFontMetrics(hps, 40, reinterpret_cast<PFONTMETRICS>(buf)), TRUE);
    // No font is selected in this space, so the face is the default font's. 40 bytes hold just 8
    // characters from offset 32 and no NUL, hence the explicit length.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buf) + 32, 8), std::string("System M"));
    for (std::size_t b = 40; b < sizeof buf; ++b)
        ASSERT_EQ(buf[b], 0xCD) << b;
}

}  // namespace
