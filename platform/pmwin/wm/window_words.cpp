// Window words: the style, the id, the user's pointer and the class's
// window data, read and written by index; and subclassing, which swaps the
// window procedure.
#include "pmwin/wm/wm.h"

namespace pm {

namespace {

// A USHORT is half a window word: the low half at the word's own offset.
constexpr int kHalfWordBytes = sizeof(USHORT);

// The window word at a byte offset that is a multiple of its size, or nullptr.
static ULONG* ulong_word(Window& w, SHORT index) {
    if (index < 0 || index % kWindowWordBytes != 0 ||
        static_cast<std::size_t>(index / kWindowWordBytes) >= w.words.size())
        return nullptr;
    return &w.words[static_cast<std::size_t>(index / kWindowWordBytes)];
}

}  // namespace

}  // namespace pm

using namespace pm;

extern "C" {

PFNWP APIENTRY WinSubclassWindow(HWND hwnd, PFNWP pfnwp) {
    Window* w = window_of(hwnd);
    if (!w || !pfnwp)
        return nullptr;
    PFNWP old = w->proc;
    w->proc = pfnwp;
    return old;
}

ULONG APIENTRY WinQueryWindowULong(HWND hwnd, SHORT index) {
    Window* w = window_of(hwnd);
    if (!w)
        return 0;
    if (index == QWL_STYLE)
        return w->style;
    const ULONG* word = ulong_word(*w, index);
    return word ? *word : 0;
}

BOOL APIENTRY WinSetWindowULong(HWND hwnd, SHORT index, ULONG ul) {
    Window* w = window_of(hwnd);
    if (!w)
        return FALSE;
    if (index == QWL_STYLE) {
        w->style = ul;
        mark_desktop_dirty();
        return TRUE;
    }
    ULONG* word = ulong_word(*w, index);
    if (!word)
        return FALSE;
    *word = ul;
    return TRUE;
}

USHORT APIENTRY WinQueryWindowUShort(HWND hwnd, SHORT index) {
    Window* w = window_of(hwnd);
    if (!w)
        return 0;
    if (index == QWS_ID)
        return w->id;
    if (index < 0 || index % kHalfWordBytes != 0 ||
        static_cast<std::size_t>(index / kWindowWordBytes) >= w->words.size()) {
        return 0;
    }
    const ULONG word = w->words[static_cast<std::size_t>(index / kWindowWordBytes)];
    return static_cast<USHORT>(index % kWindowWordBytes ? word >> 16 : word);
}

PVOID APIENTRY WinQueryWindowPtr(HWND hwnd, SHORT index) {
    Window* w = window_of(hwnd);
    if (!w)
        return nullptr;
    if (index == QWP_PFNWP)
        return reinterpret_cast<PVOID>(w->proc);
    if (index == QWL_USER)
        return w->user_ptr;
    if (index < 0 || index % kWindowWordBytes != 0 ||
        static_cast<std::size_t>(index / kWindowWordBytes) >= w->ptr_words.size()) {
        return nullptr;
    }
    return w->ptr_words[static_cast<std::size_t>(index / kWindowWordBytes)];
}

BOOL APIENTRY WinSetWindowPtr(HWND hwnd, SHORT index, PVOID p) {
    Window* w = window_of(hwnd);
    if (!w)
        return FALSE;
    if (index == QWP_PFNWP) {
        if (!p)
            return FALSE;
        w->proc = reinterpret_cast<PFNWP>(p);
        return TRUE;
    }
    if (index == QWL_USER) {
        w->user_ptr = p;
        return TRUE;
    }
    if (index < 0 || index % kWindowWordBytes != 0 ||
        static_cast<std::size_t>(index / kWindowWordBytes) >= w->ptr_words.size()) {
        return FALSE;
    }
    w->ptr_words[static_cast<std::size_t>(index / kWindowWordBytes)] = p;
    return TRUE;
}

}  // extern "C"
