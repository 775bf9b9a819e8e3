/*
 * Records window messages and passes them on. Both window procedures lead into Spy::deliver,
 * differing only in the default procedure they bring along; it logs the message, offers it to a
 * handler and then calls the next procedure. The log, handlers and names sit in one Spy held as a
 * platform service. matches compares a log with expected entries through match_sequence, using the
 * names to make a mismatch readable.
 */
#include "support/spy.h"

#include <cstdio>

namespace pm::test {

Spy& spy() {
    return svc<Spy>();
}

void Spy::attach(HWND hwnd) {
    PFNWP old = WinSubclassWindow(hwnd, spy_window_proc);
    // Attaching twice gives back the spy's own procedure. Storing that would make deliver call
    // itself without end, so the procedure saved the first time stays.
    if (old && old != spy_window_proc)
        next_[hwnd] = old;
}

std::string Spy::name_of(HWND hwnd) const {
    // A given name wins, even for the desktop or the null handle.
    if (auto it = names_.find(hwnd); it != names_.end())
        return it->second;
    if (hwnd == NULLHANDLE)
        return "0";
    if (hwnd == HWND_DESKTOP)
        return "desktop";
    char buf[16];
    std::snprintf(buf, sizeof buf, "%#x", static_cast<unsigned>(hwnd));
    return buf;
}

std::vector<Msg> Spy::log_of(HWND hwnd) const {
    std::vector<Msg> out;
    for (const Msg& m : log_) {
        if (m.hwnd == hwnd)
            out.push_back(m);
    }
    return out;
}

MRESULT Spy::deliver(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2, PFNWP next) {
    // Logged before any handler runs, so messages that a handler causes come after the one it is
    // answering.
    if (!ignored_.count(msg)) {
        log_.push_back(Msg{hwnd, msg, LONGFROMMP(mp1), LONGFROMMP(mp2), WinInSendMsg(0) != FALSE});
    }
    auto h = handlers_.find(hwnd);
    // The handler under NULLHANDLE serves windows without an entry of their own. A window whose
    // entry holds an empty function does not fall back to it, but goes straight to the next
    // procedure.
    if (h == handlers_.end())
        h = handlers_.find(NULLHANDLE);
    if (h != handlers_.end() && h->second) {
        // Copy: the handler may replace itself.
        Handler fn = h->second;
        // Any value ends the delivery here, zero included; only an empty optional lets the message
        // go on.
        if (auto r = fn(hwnd, msg, mp1, mp2))
            return *r;
    }
    // An attached window goes on to the procedure it had before, not to the default one passed in.
    if (auto n = next_.find(hwnd); n != next_.end())
        return n->second(hwnd, msg, mp1, mp2);
    return next(hwnd, msg, mp1, mp2);
}

extern "C" MRESULT EXPENTRY spy_window_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    return spy().deliver(hwnd, msg, mp1, mp2, WinDefWindowProc);
}

extern "C" MRESULT EXPENTRY spy_dlg_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    return spy().deliver(hwnd, msg, mp1, mp2, WinDefDlgProc);
}

void register_spy_class() {
    // The last argument reserves 8 bytes of window data in each spy window.
    WinRegisterClass(0, kSpyClass, spy_window_proc, 0, 8);
}

std::string message_name(USHORT msg) {
    static const std::pair<USHORT, const char*> kNames[] = {
        {WM_CREATE, "WM_CREATE"},
        {WM_DESTROY, "WM_DESTROY"},
        {WM_ENABLE, "WM_ENABLE"},
        {WM_SHOW, "WM_SHOW"},
        {WM_MOVE, "WM_MOVE"},
        {WM_SIZE, "WM_SIZE"},
        {WM_SETWINDOWPARAMS, "WM_SETWINDOWPARAMS"},
        {WM_QUERYWINDOWPARAMS, "WM_QUERYWINDOWPARAMS"},
        {WM_ACTIVATE, "WM_ACTIVATE"},
        {WM_SETFOCUS, "WM_SETFOCUS"},
        {WM_COMMAND, "WM_COMMAND"},
        {WM_SYSCOMMAND, "WM_SYSCOMMAND"},
        {WM_PAINT, "WM_PAINT"},
        {WM_CLOSE, "WM_CLOSE"},
        {WM_QUIT, "WM_QUIT"},
        {WM_CONTROL, "WM_CONTROL"},
        {WM_VSCROLL, "WM_VSCROLL"},
        {WM_HSCROLL, "WM_HSCROLL"},
        {WM_INITMENU, "WM_INITMENU"},
        {WM_MENUSELECT, "WM_MENUSELECT"},
        {WM_MENUEND, "WM_MENUEND"},
        {WM_DRAWITEM, "WM_DRAWITEM"},
        {WM_MEASUREITEM, "WM_MEASUREITEM"},
        {WM_QUERYDLGCODE, "WM_QUERYDLGCODE"},
        {WM_INITDLG, "WM_INITDLG"},
        {WM_MINMAXFRAME, "WM_MINMAXFRAME"},
        {WM_SETICON, "WM_SETICON"},
        {WM_QUERYICON, "WM_QUERYICON"},
        {WM_MOUSEMOVE, "WM_MOUSEMOVE"},
        {WM_BUTTON1DOWN, "WM_BUTTON1DOWN"},
        {WM_BUTTON1UP, "WM_BUTTON1UP"},
        {WM_BUTTON1DBLCLK, "WM_BUTTON1DBLCLK"},
        {WM_BUTTON2DOWN, "WM_BUTTON2DOWN"},
        {WM_BUTTON2UP, "WM_BUTTON2UP"},
        {WM_BUTTON2DBLCLK, "WM_BUTTON2DBLCLK"},
        {WM_CHAR, "WM_CHAR"},
        {WM_SCREENSIZE, "WM_SCREENSIZE"},
    };
    // Numbers not in the table come out as at least four hex digits, so 7 reads "0x0007".
    for (const auto& [m, n] : kNames) {
        if (m == msg)
            return n;
    }
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%04x", msg);
    return buf;
}

namespace {

bool entry_matches(const Msg& m, const Expect& e) {
    // A field that was not set matches anything, while mp1(0) does demand a zero, as the optional
    // then holds a value.
    return m.hwnd == e.hwnd && m.msg == e.msg && (!e.mp1_ || *e.mp1_ == m.mp1) &&
           (!e.mp2_ || *e.mp2_ == m.mp2) && (!e.sent_ || *e.sent_ == m.sent);
}

std::string hex(ULONG v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%#x", static_cast<unsigned>(v));
    return buf;
}

}  // namespace

::testing::AssertionResult matches(const std::vector<Msg>& log,
                                   const std::vector<Expect>& expected) {
    const Spy& s = spy();
    const SequenceRules<Msg, Expect> rules{
        entry_matches,
        [](const Expect& e) { return e.optional_; },
        [&s](const Msg& m) {
            return s.name_of(m.hwnd) + " " + message_name(m.msg) + " mp1=" + hex(m.mp1) +
                   " mp2=" + hex(m.mp2) + (m.sent ? " sent" : " posted");
        },
        [&s](const Expect& e) {
            std::string out = s.name_of(e.hwnd) + " " + message_name(e.msg);
            // A "*" shows a parameter that was not checked; likewise, sent or posted appears only
            // if the entry asked for it.
            out += " mp1=" + (e.mp1_ ? hex(*e.mp1_) : std::string("*"));
            out += " mp2=" + (e.mp2_ ? hex(*e.mp2_) : std::string("*"));
            if (e.sent_)
                out += *e.sent_ ? " sent" : " posted";
            if (e.optional_)
                out += " (optional)";
            return out;
        },
    };
    return match_sequence(log, expected, rules);
}

}  // namespace pm::test
