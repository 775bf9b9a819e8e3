// Window text: WinDefWindowProc's answer to WM_SETWINDOWPARAMS and
// WM_QUERYWINDOWPARAMS, and the calls that set and query a window's or a
// dialog item's text through them.
#include <algorithm>
#include <cstring>
#include <limits>

#include "pmwin/wm/wm.h"

namespace pm {

namespace {

// The longest text length a query answers: what a SHORT holds.
constexpr std::size_t kMaxTextLength = 0x7FFF;

void copy_text(const std::string& text, PWNDPARAMS wp) {
    if (wp->fsStatus & WPM_TEXT) {
        if (wp->pszText && wp->cchText > 0) {
            const std::size_t n = std::min<std::size_t>(text.size(), wp->cchText - 1u);
            std::memcpy(wp->pszText, text.data(), n);
            wp->pszText[n] = '\0';
            wp->cchText = static_cast<USHORT>(n);
        } else {
            wp->cchText = 0;
        }
    } else if (wp->fsStatus & WPM_CCHTEXT) {
        wp->cchText = static_cast<USHORT>(std::min<std::size_t>(text.size(), kMaxTextLength));
    }
}

}  // namespace

// Default text handling of WinDefWindowProc (called from queue.cpp).
MRESULT default_window_params(HWND hwnd, USHORT msg, MPARAM mp1) {
    Window* w = window_of(hwnd);
    auto* wp = static_cast<PWNDPARAMS>(PVOIDFROMMP(mp1));
    if (!w || !wp)
        return MRFROMSHORT(FALSE);
    if (msg == WM_SETWINDOWPARAMS) {
        if (wp->fsStatus & WPM_TEXT) {
            // cchText is the length, as far as the text goes: no byte past
            // it is read (the text need not end in a NUL there).
            w->text.assign(wp->pszText ? wp->pszText : "",
                           wp->pszText ? ::strnlen(wp->pszText, wp->cchText) : 0);
            mark_desktop_dirty();
        }
        return MRFROMSHORT(TRUE);
    }
    copy_text(w->text, wp);
    return MRFROMSHORT(TRUE);
}

}  // namespace pm

using namespace pm;

extern "C" {

BOOL APIENTRY WinSetWindowText(HWND hwnd, PCSZ pszText) {
    if (!window_of(hwnd))
        return FALSE;
    const char* t = pszText ? pszText : "";
    WNDPARAMS wp{};
    wp.fsStatus = WPM_TEXT;
    wp.cchText = static_cast<USHORT>(
        std::min<std::size_t>(std::strlen(t), std::numeric_limits<USHORT>::max()));
    wp.pszText = const_cast<PSZ>(t);
    return WinSendMsg(hwnd, WM_SETWINDOWPARAMS, MPFROMP(&wp), nullptr) ? TRUE : FALSE;
}

SHORT APIENTRY WinQueryWindowText(HWND hwnd, SHORT cchBufferMax, PCH pchBuffer) {
    if (!pchBuffer || cchBufferMax <= 0)
        return 0;
    pchBuffer[0] = '\0';
    if (!window_of(hwnd))
        return 0;
    WNDPARAMS wp{};
    wp.fsStatus = WPM_TEXT;
    wp.cchText = static_cast<USHORT>(cchBufferMax);
    wp.pszText = pchBuffer;
    if (!WinSendMsg(hwnd, WM_QUERYWINDOWPARAMS, MPFROMP(&wp), nullptr)) {
        pchBuffer[0] = '\0';
        return 0;
    }
    const auto n = std::min<int>(wp.cchText, cchBufferMax - 1);
    pchBuffer[n] = '\0';
    return static_cast<SHORT>(std::strlen(pchBuffer));
}

SHORT APIENTRY WinQueryWindowTextLength(HWND hwnd) {
    if (!window_of(hwnd))
        return 0;
    WNDPARAMS wp{};
    wp.fsStatus = WPM_CCHTEXT;
    if (!WinSendMsg(hwnd, WM_QUERYWINDOWPARAMS, MPFROMP(&wp), nullptr))
        return 0;
    return static_cast<SHORT>(wp.cchText);
}

BOOL APIENTRY WinSetDlgItemText(HWND hwndDlg, USHORT idItem, PCSZ pszText) {
    return WinSetWindowText(WinWindowFromID(hwndDlg, idItem), pszText);
}

USHORT APIENTRY WinQueryDlgItemText(HWND hwndDlg, USHORT idItem, SHORT cchBufferMax,
                                    PSZ pchBuffer) {
    if (pchBuffer && cchBufferMax > 0)
        pchBuffer[0] = '\0';
    const HWND item =
        window_of(hwndDlg, Special::Included) ? WinWindowFromID(hwndDlg, idItem) : NULLHANDLE;
    return static_cast<USHORT>(WinQueryWindowText(item, cchBufferMax, pchBuffer));
}

}  // extern "C"
