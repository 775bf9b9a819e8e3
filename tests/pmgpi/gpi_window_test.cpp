// Presentation spaces of windows: WinGetPS / WinReleasePS, a font measured
// the way a program measures its list's items, and text drawn at a point.
#include <cstring>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include <os2.h>

#include "pmgpi/presentation_space.h"
#include "support/headless.h"
#include "support/spy.h"

namespace {

// Gives each test a fresh visible window of 160 x 64 units, which is 20 x 4 cells at 8 x 16 units
// a cell. The tests open presentation spaces on it through WinGetPS or WinBeginPaint, and those
// that draw read the result back from screen rows 0 to 3, which the window covers.
class WindowPs : public pm::test::HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // 20 x 4 cells at the top left of the screen.
        win = WinCreateWindow(HWND_DESKTOP, pm::test::kSpyClass, "", WS_VISIBLE, 0, 320, 160, 64,
                              NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
    }
    HWND win = NULLHANDLE;
};

TEST_F(WindowPs, GetAndReleaseOnlyForLiveWindowsAndOnlyOnce) {
    // Created and then destroyed, so the value was once a real handle; the table's invented handle
    // never came from a create call here.
    const HWND gone = WinCreateWindow(HWND_DESKTOP, pm::test::kSpyClass, "", 0, 0, 0, 8, 8,
                                      NULLHANDLE, HWND_TOP, 2, nullptr, nullptr);
    WinDestroyWindow(gone);
    struct Case {
        const char* what;
        HWND hwnd;
        bool ok;
    };
    const Case cases[] = {
        {"a window", win, true},
        {"the desktop", HWND_DESKTOP, true},
        {"a destroyed window", gone, false},
        {"an invented handle", 0x00770077, false},
        {"no window", NULLHANDLE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HPS hps = WinGetPS(c.hwnd);
        EXPECT_EQ(hps != NULLHANDLE, c.ok);
        // The checks below need a real space, so the refused cases end here.
        if (!hps)
            continue;
        EXPECT_EQ(GpiQueryCharSet(hps), LCID_DEFAULT);
        EXPECT_EQ(WinReleasePS(hps), TRUE);
        // Order matters: the first release must succeed before the second call and the query can
        // show that the handle no longer works.
        EXPECT_EQ(WinReleasePS(hps), FALSE) << "released twice";
        EXPECT_EQ(GpiQueryCharSet(hps), LCID_ERROR) << "a released space is gone";
    }
    EXPECT_EQ(WinReleasePS(NULLHANDLE), FALSE);

    // Two spaces of one window are separate, each with its own fonts.
    const HPS a = WinGetPS(win);
    const HPS b = WinGetPS(win);
    EXPECT_NE(a, b);
    FATTRS fat{};
    fat.usRecordLength = sizeof fat;
    std::strcpy(fat.szFacename, "Courier");
    EXPECT_EQ(GpiCreateLogFont(a, nullptr, 1, &fat), FONT_MATCH);
    // Font 1 was created in a only, so selecting it in b must fail; a font table shared by the
    // window would let this succeed.
    EXPECT_EQ(GpiSetCharSet(b, 1), FALSE);
    WinReleasePS(a);
    WinReleasePS(b);
}

TEST_F(WindowPs, MeasuringAListFontOnTheWindowsSpace) {
    // A program picks the first public bitmap Courier, makes it logical
    // font 1 and takes its baseline extent + 2 as the item height.
    const HPS hps = WinGetPS(win);
    ASSERT_NE(hps, NULLHANDLE);
    FONTMETRICS fm[14];
    // On input the capacity of fm, on output the number of entries filled in.
    LONG count = 14;
    GpiQueryFonts(hps, QF_PUBLIC, "Courier", &count, sizeof(FONTMETRICS), fm);
    LONG i = 0;
    // The bound is tested first, so an entry that was not filled in is never read.
    while (i < count && (fm[i].fsDefn & FM_DEFN_OUTLINE))
        ++i;
    // Stops the test when no bitmap font was found, since fm[i] is copied from below.
    ASSERT_LT(i, count);
    FATTRS fat{};
    fat.usRecordLength = sizeof fat;
    fat.fsSelection = fm[i].fsSelection;
    // The match number asks for exactly the font that was listed, not merely one with the same
    // face name.
    fat.lMatch = fm[i].lMatch;
    std::strcpy(fat.szFacename, fm[i].szFacename);
    fat.idRegistry = fm[i].idRegistry;
    fat.usCodePage = 850;
    fat.lMaxBaselineExt = fm[i].lMaxBaselineExt;
    fat.lAveCharWidth = fm[i].lAveCharWidth;
    fat.fsType = 2;
    EXPECT_EQ(GpiCreateLogFont(hps, nullptr, 1, &fat), FONT_MATCH);
    EXPECT_EQ(GpiSetCharSet(hps, 1), TRUE);
    EXPECT_EQ(GpiQueryCharSet(hps), 1);
    // The metrics must report 14, as 14 + 2 gives the 16 units of a cell's height.
    EXPECT_EQ(fat.lMaxBaselineExt + 2, 16) << "one item is one row of cells";
    EXPECT_EQ(WinReleasePS(hps), TRUE);
}

TEST_F(WindowPs, TextAtAPointWhilePainting) {
    // Starts empty, so the comparison with FALSE at the end also fails if the paint handler never
    // ran.
    std::optional<BOOL> released;
    // An empty optional marks a message as not handled here, while the nullptr returned after
    // painting is a present result of zero.
    pm::test::spy().on(win, [&](HWND hwnd, USHORT msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
        if (msg != WM_PAINT)
            return std::nullopt;
        const HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
        if (pm::Painter* p = pm::painter_of(hps))
            p->fill(pm::Role::Window);
        // x 16 / 8 is column 2; y counts up from the window's bottom, so 4 falls in the lowest
        // row, 0 to 15. The count of 5 cuts the string after "Hello".
        POINTL at{16, 4};  // column 2 of the bottom row, on the baseline
        GpiCharStringAt(hps, &at, 5, const_cast<PCH>("Hello, world"));
        // 52 / 16 is 3 rows up from the bottom, which is screen row 0.
        POINTL top{0, 52};  // the top row; control characters are shown replaced
        GpiCharStringAt(hps, &top, 3, const_cast<PCH>("a\x01z"));
        // Five cells left of the window and above its height of 64, so no part of the three
        // characters falls inside.
        POINTL outside{-40, 200};
        GpiCharStringAt(hps, &outside, 3, const_cast<PCH>("xyz"));
        released = WinReleasePS(hps);
        WinEndPaint(hps);
        return nullptr;
    });
    WinInvalidateRect(win, nullptr, FALSE);
    ui().run_until_idle();
    // The blanks on both sides check the starting column and that nothing past the fifth character
    // was drawn.
    EXPECT_EQ(ui().row(3).substr(0, 9), "  Hello  ");
    EXPECT_EQ(ui().roles_row(3).substr(2, 5), "xxxxx");
    EXPECT_EQ(ui().row(0).substr(0, 1), "a");
    EXPECT_EQ(ui().roles_row(0).substr(0, 3), "x?x");
    EXPECT_EQ(released, std::optional<BOOL>(FALSE)) << "a painting space is ended, not released";

    const HPS hps = WinGetPS(win);
    POINTL at{0, 0};
    EXPECT_EQ(GpiCharStringAt(hps, &at, 2, const_cast<PCH>("ok")), GPI_OK)
        << "outside painting the text is measured, not drawn";
    // Each of these calls spoils one argument and keeps the others valid, so the error can come
    // only from that one.
    EXPECT_EQ(GpiCharStringAt(hps, &at, -1, const_cast<PCH>("ok")), GPI_ERROR);
    EXPECT_EQ(GpiCharStringAt(hps, nullptr, 2, const_cast<PCH>("ok")), GPI_ERROR);
    EXPECT_EQ(GpiCharStringAt(hps, &at, 2, nullptr), GPI_ERROR);
    EXPECT_EQ(GpiCharStringAt(0x1234, &at, 2, const_cast<PCH>("ok")), GPI_ERROR);
    EXPECT_EQ(GpiMove(hps, nullptr), FALSE);
    WinReleasePS(hps);
}

}  // namespace
