/*
 * Builds a small dialog on the headless display and drives the search through it as a user would.
 * Test calls become window messages to the dialog or its list boxes; the dialog procedure logs
 * each message it receives and hands search, run and selection events to the search code. Results
 * are read back from the result list, the message box log and the message log. SetUp must have
 * created the windows before a helper is used, and drives are mapped before they are selected.
 */
#include "search_fixture.h"

#include <cstring>

#include "core/platform.h"
#include "nls/country.h"
#include "pmwin/menus/msgbox_log.h"
#include "search/search.h"
#include "support/dates.h"
#include "support/drives.h"
#include "trovik.h"

namespace search_test {

// ---- The dialog ----------------------------------------------------------

std::vector<DialogMessage>& dialog_log() {
    // One log for the whole process, because the window procedure has no fixture pointer; it
    // outlives each test, so SetUp empties it.
    static std::vector<DialogMessage> log;
    return log;
}

namespace {

// Routes the search's messages as the main dialog does.
extern "C" MRESULT EXPENTRY SearchTestDlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    // Logged before dispatch, so messages that return early below are recorded too.
    dialog_log().push_back({msg, LONGFROMMP(mp1)});
    switch (msg) {
        case WM_CONTROL:
            if (SHORT1FROMMP(mp1) == IDC_FILES && SHORT2FROMMP(mp1) == LN_SELECT) {
                SelectionCheck(hwnd);
                return MRFROMSHORT(0);
            }
            if (SHORT1FROMMP(mp1) == IDC_FILES && SHORT2FROMMP(mp1) == LN_ENTER) {
                EnterAction(hwnd);
                return MRFROMSHORT(0);
            }
            break;
        case WM_COMMAND:
            switch (SHORT1FROMMP(mp1)) {
                case DID_OK:
                case IDC_SEARCH:
                    SearchCommand(hwnd);
                    return MRFROMSHORT(0);
                case IDC_RUN:
                    RunCommand(hwnd);
                    return MRFROMSHORT(0);
            }
            return MRFROMSHORT(0);
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// The parent is also passed as owner, since controls notify their owner: without it WM_CONTROL and
// WM_COMMAND would not reach the dialog procedure.
HWND child(HWND parent, PCSZ cls, PCSZ text, ULONG style, SHORT x, SHORT y, SHORT cx, SHORT cy,
           USHORT id) {
    return WinCreateWindow(parent, cls, text, style, x, y, cx, cy, parent, HWND_TOP, id, nullptr,
                           nullptr);
}

}  // namespace

void SearchFixture::SetUp() {
    pm::test::HeadlessTest::SetUp();
    dialog_log().clear();
    display = &ui().display();
    hab = ui().hab();
    pm::test::map_drives({});

    // Pins the date and time format, so 17 October 1989, 14:30 is listed as "10-17-89 14:30" on
    // any host.
    pm::svc<pm::Country>().set_override(pm::test::country_info(0, '-', ':', 1));

    ASSERT_TRUE(WinRegisterClass(hab, "SearchTestDlg", SearchTestDlgProc, 0, 0));
    dlg = WinCreateWindow(HWND_DESKTOP, "SearchTestDlg", "Trovik", WS_VISIBLE, 0, 0, 560, 320,
                          NULLHANDLE, HWND_TOP, IDD_MAIN, nullptr, nullptr);
    ASSERT_NE(dlg, NULLHANDLE);
    child(dlg, WC_ENTRYFIELD, "*.*", WS_VISIBLE | ES_AUTOSCROLL, 8, 280, 300, 16, IDC_PATTERN);
    drives = child(dlg, WC_LISTBOX, "", WS_VISIBLE | LS_MULTIPLESEL, 460, 8, 80, 120, IDC_DRIVES);
    files = child(dlg, WC_LISTBOX, "", WS_VISIBLE, 8, 8, 440, 260, IDC_FILES);
    child(dlg, WC_BUTTON, "Search", WS_VISIBLE | BS_PUSHBUTTON | BS_DEFAULT, 460, 280, 80, 16,
          IDC_SEARCH);
    run = child(dlg, WC_BUTTON, "Run", WS_VISIBLE | WS_DISABLED | BS_PUSHBUTTON, 460, 250, 80, 16,
                IDC_RUN);
    ASSERT_NE(drives, NULLHANDLE);
    ASSERT_NE(files, NULLHANDLE);
    ASSERT_NE(run, NULLHANDLE);
}

void SearchFixture::TearDown() {
    // A failed assertion in SetUp still leads here, possibly with no dialog created.
    if (dlg)
        WinDestroyWindow(dlg);
    pm::test::HeadlessTest::TearDown();
}

void SearchFixture::map_drives(const std::vector<std::pair<char, std::string>>& list) {
    pm::test::map_drives(list);
    // Emptied first, so repeated calls in one test don't pile up entries; this also drops the
    // selection, so select_drives has to follow.
    WinSendMsg(drives, LM_DELETEALL, MPVOID, MPVOID);
    for (const auto& [letter, path] : list) {
        char entry[CCHDRIVEENTRY];
        FormatDriveEntry(letter, entry);
        WinSendMsg(drives, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(entry));
    }
}

void SearchFixture::select_drives(const std::string& letters) {
    const SHORT count = SHORT1FROMMR(WinSendMsg(drives, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
    for (SHORT i = 0; i < count; ++i) {
        char entry[8] = {};
        WinSendMsg(drives, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof entry), MPFROMP(entry));
        const char letter = DriveEntryLetter(entry);
        // Entries not named are switched off as well: "CDF" on a list of C, D, E and F deselects
        // E.
        const bool on = letter != '\0' && letters.find(letter) != std::string::npos;
        WinSendMsg(drives, LM_SELECTITEM, MPFROMSHORT(i), MPFROMSHORT(on ? TRUE : FALSE));
    }
}

void SearchFixture::set_pattern(const char* pattern) {
    WinSetDlgItemText(dlg, IDC_PATTERN, pattern);
}

// Answers are queued before the command because WinSendMsg returns only when the search is over.
// For two boxes the queue is record, Enter, record, Enter; anything left afterwards means fewer
// boxes appeared than expected.
void SearchFixture::search(int boxes_expected) {
    pointers_at_boxes.clear();
    for (int i = 0; i < boxes_expected; ++i) {
        // The pointer while the box waits for its answer, then the answer.
        display->push_action(
            [this] { pointers_at_boxes.push_back(WinQueryPointer(HWND_DESKTOP)); });
        display->push(pm::KeyEvent{0, VK_NEWLINE, 0});
    }
    WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(IDC_SEARCH), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    EXPECT_EQ(display->pending(), 0u) << "a message box did not wait for its answer";
}

std::vector<std::string> SearchFixture::lines() const {
    std::vector<std::string> out;
    const ULONG count = LONGFROMMR(WinSendMsg(files, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
    for (ULONG i = 0; i < count; ++i) {
        char buf[CCHMAXLINE];
        // Makes an item whose query writes nothing come out as an empty line, not stray bytes.
        buf[0] = '\0';
        WinSendMsg(files, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof buf), MPFROMP(buf));
        out.emplace_back(buf);
    }
    return out;
}

// Returns the boxes since the log was last cleared, not just those of the last search, so tests
// looping over cases clear it themselves. The frame checks are non-fatal and every text is still
// returned.
std::vector<std::string> SearchFixture::boxes() const {
    std::vector<std::string> out;
    for (const pm::MessageBoxRecord& r : pm::svc<pm::MessageBoxLog>().shown) {
        // Every box of the search has the same frame around its text.
        EXPECT_EQ(r.parent, HWND_DESKTOP);
        EXPECT_EQ(r.owner, dlg) << r.text;
        EXPECT_EQ(r.caption, "Trovik");
        EXPECT_EQ(r.id, 0);
        EXPECT_EQ(r.style, 0x0040);
        out.push_back(r.text);
    }
    return out;
}

bool SearchFixture::run_enabled() const {
    return WinIsWindowEnabled(run) != FALSE;
}

void SearchFixture::select_line(int index) {
    WinSendMsg(files, LM_SELECTITEM, MPFROMSHORT(index), MPFROMSHORT(TRUE));
}

void SearchFixture::pump() {
    QMSG qmsg;
    // Stops after 1000 messages even if more are queued, so windows that keep posting can't hang
    // the test.
    for (int guard = 0; guard < 1000 && WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE);
         ++guard)
        WinDispatchMsg(hab, &qmsg);
}

bool SearchFixture::minimised_by_run() const {
    for (const DialogMessage& m : dialog_log())
        if (m.msg == WM_SYSCOMMAND && m.mp1 == SC_MINIMIZE)
            return true;
    return false;
}

int SearchFixture::run_commands() const {
    int n = 0;
    // The command id is the low 16 bits of mp1, hence the mask; the count runs from SetUp.
    for (const DialogMessage& m : dialog_log())
        if (m.msg == WM_COMMAND && (m.mp1 & 0xFFFF) == IDC_RUN)
            ++n;
    return n;
}

}  // namespace search_test
