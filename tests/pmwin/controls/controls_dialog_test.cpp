// The controls inside a dialog made from a template: the owner-draw list
// measures itself while the dialog is loaded, and the whole dialog looks as
// its golden snapshot says.
#include <string>
#include <vector>

#include "control_fixture.h"
#include "pmgpi/presentation_space.h"
#include "rc/dialog_template.h"
#include "support/dialog_item.h"
#include "support/golden.h"

namespace pm::test {
namespace {

// The expected message lines spell these ids as digits, such as "WM_MEASUREITEM 102" for kFiles,
// so a changed id must be changed there too.
constexpr USHORT kPattern = 100, kDrives = 101, kFiles = 102;
constexpr USHORT kSearch = 103, kRun = 104, kQuit = 105;

// One control of each kind in a 240 x 120 unit dialog.
std::vector<unsigned char> controls_dialog(ULONG files_style) {
    // Positions are in dialog units, a quarter of a character wide and an eighth high, so 240 x
    // 120 makes 60 columns by 15 rows. y counts up from the bottom: Search at 100 stands above Run
    // at 84 and Quit at 68.
    rc::DialogTemplate tpl;
    tpl.frame = test::dialog_item(
        1, "Controls", 1, 20, 40, 240, 120,
        WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER | FS_NOBYTEALIGN);
    tpl.frame.control_data = rc::frame_control_data(FCF_TITLEBAR | FCF_SYSMENU);
    auto& kids = tpl.frame.children;
    // The static items share the id 0xFFFF, so they cannot be told apart by id; give one its own
    // id before addressing it.
    kids.push_back(
        test::dialog_item(5, "~Name:", 0xFFFF, 4, 104, 32, 8, WS_VISIBLE | SS_TEXT | DT_MNEMONIC));
    // The first child with WS_TABSTOP, which is why loading the dialog gives it the focus. Putting
    // another tab stop before it would break the EN_SETFOCUS expectations.
    kids.push_back(test::dialog_item(6, "", kPattern, 40, 104, 120, 8,
                                     WS_VISIBLE | WS_TABSTOP | WS_GROUP | ES_MARGIN));
    kids.push_back(test::dialog_item(5, "", 0xFFFF, 168, 0, 1, 120, WS_VISIBLE | SS_FGNDRECT));
    kids.push_back(test::dialog_item(3, "~Search", kSearch, 176, 100, 56, 12,
                                     WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFAULT));
    // Disabled although it is a tab stop, so the snapshot also covers a greyed button.
    kids.push_back(
        test::dialog_item(3, "~Run", kRun, 176, 84, 56, 12, WS_VISIBLE | WS_DISABLED | WS_TABSTOP));
    kids.push_back(test::dialog_item(3, "~Quit", kQuit, 176, 68, 56, 12, WS_VISIBLE | WS_TABSTOP));
    kids.push_back(
        test::dialog_item(5, "Centred", 0xFFFF, 4, 92, 160, 8, WS_VISIBLE | SS_TEXT | DT_CENTER));
    // Multiple selection lets the snapshot show two selected drives at once.
    kids.push_back(test::dialog_item(7, "", kDrives, 176, 4, 56, 48,
                                     WS_VISIBLE | WS_TABSTOP | WS_GROUP | LS_MULTIPLESEL));
    // The one control whose style the caller varies: LS_OWNERDRAW makes it ask for its item
    // height, 0 leaves it a plain list.
    kids.push_back(
        test::dialog_item(7, "", kFiles, 4, 4, 160, 80, WS_VISIBLE | WS_TABSTOP | files_style));
    std::vector<unsigned char> bytes;
    std::string error;
    // A non-fatal check, because gtest's ASSERT macros cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(rc::encode_dialog(tpl, bytes, error)) << error;
    return bytes;
}

// Loads the dialog from an in-memory template. The bytes live in a member, so the pointer handed
// to WinCreateDlg stays valid after load() returns, until the next load() replaces them. The
// desktop is parent and owner, so the controls notify the dialog and tests pass its handle to
// notes().
class DialogTest : public ControlTest {
  protected:
    HWND load(ULONG files_style) {
        bytes_ = controls_dialog(files_style);
        return WinCreateDlg(HWND_DESKTOP, HWND_DESKTOP, spy_dlg_proc,
                            reinterpret_cast<const DLGTEMPLATE*>(bytes_.data()), nullptr);
    }
    std::vector<unsigned char> bytes_;
};

TEST_F(DialogTest, OwnerDrawListMeasuresBeforeInitDialog) {
    // Registered under NULLHANDLE and before load(), because WM_MEASUREITEM arrives during
    // creation, when the test has no dialog handle yet.
    spy().on(NULLHANDLE, [](HWND, USHORT msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
        if (msg == WM_MEASUREITEM)
            return MRFROMSHORT(16);
        if (msg == WM_DRAWITEM)
            return MRFROMSHORT(FALSE);
        return std::nullopt;
    });
    // Drops what was logged during SetUp, so the sequence below starts with the load.
    spy().clear();
    HWND dlg = load(LS_OWNERDRAW);
    ASSERT_NE(dlg, NULLHANDLE);
    // Then the focus goes to the first tab stop, the entry field.
    EXPECT_TRUE(matches(notes(true, dlg),
                        {"WM_MEASUREITEM 102", "WM_INITDLG", "?WM_CONTROL 100 EN_SETFOCUS"}));

    // Drawing asks the dialog, with the list's own presentation space.
    HWND files = WinWindowFromID(dlg, kFiles);
    // Stays false once any draw fails the check, so a later good draw cannot hide an earlier bad
    // one.
    bool hps_ok = true;
    int draws = 0;
    spy().on(NULLHANDLE, [&](HWND, USHORT msg, MPARAM mp1, MPARAM mp2) -> std::optional<MRESULT> {
        if (msg != WM_DRAWITEM)
            return std::nullopt;
        const auto* oi = static_cast<const OWNERITEM*>(PVOIDFROMMP(mp2));
        const PresentationSpace* ps = svc<PsTable>().get(oi->hps);
        // The space must belong to the list window, not to the dialog that receives the message,
        // and must have a painter behind it.
        hps_ok =
            hps_ok && SHORT1FROMMP(mp1) == kFiles && ps && ps->hwnd == files && painter_of(oi->hps);
        ++draws;
        // FALSE tells the list that the owner did not draw the item, so it draws the text itself.
        return MRFROMSHORT(FALSE);
    });
    WinSendMsg(files, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("C:"));
    WinSendMsg(files, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("  PROG.EXE"));
    frame();
    // One request for each of the two items: the single frame() draws both.
    EXPECT_EQ(draws, 2);
    EXPECT_TRUE(hps_ok);
    WinDestroyWindow(dlg);
}

TEST_F(DialogTest, PlainListDoesNotMeasure) {
    spy().clear();
    HWND dlg = load(0);
    ASSERT_NE(dlg, NULLHANDLE);
    // The same load without LS_OWNERDRAW: WM_INITDLG now comes first, with no measure request
    // ahead of it.
    EXPECT_TRUE(matches(notes(true, dlg), {"WM_INITDLG", "?WM_CONTROL 100 EN_SETFOCUS"}));
    WinDestroyWindow(dlg);
}

// ---- golden snapshot --------------------------------------------------

TEST_F(DialogTest, GoldenSnapshotOfEveryControl) {
    WinShowWindow(owner, FALSE);  // the dialog alone on the desktop
    HWND dlg = load(0);
    ASSERT_NE(dlg, NULLHANDLE);
    WinSetDlgItemText(dlg, kPattern, "*.*");
    for (const char* d : {"[-A-]", "[-C-]", "[-D-]"}) {
        WinSendDlgItemMsg(dlg, kDrives, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(d));
    }
    // Item indices start at 0, so this and the next line select "[-C-]" and "[-D-]" and leave
    // "[-A-]" plain for contrast.
    WinSendDlgItemMsg(dlg, kDrives, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
    WinSendDlgItemMsg(dlg, kDrives, LM_SELECTITEM, MPFROMSHORT(2), MPFROMSHORT(TRUE));
    for (const char* line : {"C:", "  AUTOEXEC.BAT     1024 10-17-89 14:30", "C:\\DOS",
                             "  COMMAND.COM     37637 10-17-89 14:30"}) {
        WinSendDlgItemMsg(dlg, kFiles, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(line));
    }
    // Index 1 is the AUTOEXEC.BAT line, since LIT_END kept the insertion order.
    WinSendDlgItemMsg(dlg, kFiles, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
    // The snapshot reads the composed screen, so composing has to follow the last change to the
    // controls.
    ui().compose();
    EXPECT_TRUE(matches_golden("controls_dialog", snapshot(ui())));
    WinDestroyWindow(dlg);
}

}  // namespace
}  // namespace pm::test
