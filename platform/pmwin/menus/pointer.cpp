// The pointer table: the system's shared pointers, pointers loaded from
// icon resources, and the current pointer. While the wait pointer is the
// current one the display shows its busy sign, and the program is at long
// work (pmwin/busy_input.h).
#include "pmwin/menus/pointer.h"

#include <array>
#include <memory>

#include "core/geometry.h"
#include "core/handle_table.h"
#include "core/platform.h"
#include "pmwin/wm/busy_input.h"
#include "rc/resources.h"
#include "screen/screen.h"

namespace pm {

namespace {

// The ids WinQuerySysPointer accepts. Each also indexes PointerTable::shared, so an id added here
// must stay below that array's size.
constexpr std::array kSystemPointers = {
    SPTR_ARROW,           SPTR_TEXT,         SPTR_WAIT,      SPTR_SIZE,        SPTR_MOVE,
    SPTR_SIZENWSE,        SPTR_SIZENESW,     SPTR_SIZEWE,    SPTR_SIZENS,      SPTR_APPICON,
    SPTR_ICONINFORMATION, SPTR_ICONQUESTION, SPTR_ICONERROR, SPTR_ICONWARNING, SPTR_ILLEGAL,
};

bool is_system_id(SHORT id) {
    for (const int s : kSystemPointers) {
        if (s == id)
            return true;
    }
    return false;
}

// A loaded icon has an image and system_id 0; a system pointer has a system_id and no image. A
// private copy of a system pointer has shared false, so it can be destroyed.
struct Pointer {
    std::optional<rc::IconImage> image;  // a loaded icon's picture
    SHORT system_id = 0;                 // the SPTR_ it shows, 0 for a loaded icon
    bool shared = false;                 // the system's own handle: never destroyed
};

// Holds the pointers behind the handles and the current one. Changes of the current pointer go
// through make_current, which keeps busy, the busy input state and the display's sign in step.
class PointerTable : public Service {
  public:
    HandleTable<Pointer> table;
    std::array<HPOINTER, 32> shared{};  // by SPTR_ value
    HPOINTER current = NULLHANDLE;
    bool current_set = false;  // false until the first WinSetPointer: the arrow
    bool busy = false;

    // Makes the shared pointer on first request and stores its handle in the slot through the
    // reference, so later calls answer the same handle. The id is not checked here; callers pass a
    // known SPTR_ value.
    HPOINTER system(SHORT id) {
        HPOINTER& h = shared[static_cast<std::size_t>(id)];
        if (!table.get(h)) {
            auto p = std::make_unique<Pointer>();
            p->system_id = id;
            p->shared = true;
            h = table.add(std::move(p));
        }
        return h;
    }

    // current alone cannot tell "never set" from "hidden", as both are NULLHANDLE; current_set
    // separates them.
    HPOINTER current_pointer() { return current_set ? current : system(SPTR_ARROW); }

    // Takes a live handle or NULLHANDLE, which finds no pointer and so counts as not waiting.
    void make_current(HPOINTER h) {
        current = h;
        current_set = true;
        const Pointer* p = table.get(h);
        // The test is on system_id and not on the handle, so a private copy of the wait pointer
        // also marks the program busy.
        const bool wait = p && p->system_id == SPTR_WAIT;
        // Only a change is reported: setting the wait pointer twice calls busy_began once, and
        // busy_ended follows only after it.
        if (wait != busy) {
            busy = wait;
            if (wait) {
                busy_began();
            } else {
                busy_ended();
            }
            svc<Screen>().display().set_busy(wait);
        }
    }
};

PointerTable& pointers() {
    return svc<PointerTable>();
}

}  // namespace

std::optional<std::pair<int, int>> pointer_size(HPOINTER hptr) {
    const Pointer* p = pointers().table.get(hptr);
    if (!p || !p->image)
        return std::nullopt;
    return std::pair{p->image->width, p->image->height};
}

// A negative size counts as 0. An icon of 64 x 64 pixels takes 8 x 4 cells.
std::pair<int, int> icon_cells_size(int width, int height) {
    return {cols_for_px(std::max(0, width)), rows_for_px(std::max(0, height))};
}

// Each cell is built from eight blocks of 4 x 4 pixels, one for each Braille dot. The cells start
// as the empty pattern, which is also the answer when the image holds fewer pixels than its size
// calls for.
std::vector<char32_t> icon_cells(const rc::IconImage& img) {
    const auto [cols, rows] = icon_cells_size(img.width, img.height);
    std::vector<char32_t> cells(static_cast<std::size_t>(cols * rows), U'\u2800');
    if (img.pixels.size() < static_cast<std::size_t>(img.width * img.height))
        return cells;
    // Braille dot bits by (dot column, dot row) within a cell: two dots
    // across, four down, each a block of pixels.
    constexpr int kDotCx = kCellCx / 2, kDotCy = kCellCy / 4;
    static constexpr unsigned kDot[2][4] = {{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}};
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            unsigned bits = 0;
            for (int dc = 0; dc < 2; ++dc) {
                for (int dr = 0; dr < 4; ++dr) {
                    int ink = 0;
                    for (int y = 0; y < 4; ++y) {
                        for (int x = 0; x < 4; ++x) {
                            // For the cell at column 1, row 0, the block dc 1, dr 2 covers pixels
                            // 12 to 15 across and 8 to 11 down.
                            const int px = static_cast<int>(cols_px(c)) + dc * kDotCx + x;
                            const int py = static_cast<int>(rows_px(r)) + dr * kDotCy + y;
                            // A picture need not fill its last cells; pixels beyond its edge add
                            // no ink.
                            if (px >= img.width || py >= img.height)
                                continue;
                            const rc::IconPixel v = img.at(px, py);
                            if (v == rc::IconPixel::black || v == rc::IconPixel::inverted)
                                ++ink;
                        }
                    }
                    // A quarter of the block is enough: a one-pixel line shows.
                    if (ink >= 4)
                        bits |= kDot[dc][dr];
                }
            }
            // The Braille patterns begin at U+2800, and the dot bits are the offset from there.
            cells[static_cast<std::size_t>(r * cols + c)] = U'\u2800' + bits;
        }
    }
    return cells;
}

// Message boxes use these glyphs too and reserve room by their width. Measure them with
// text_width, not by bytes: the "×" takes more than one byte in UTF-8.
std::string_view system_icon_glyph(SHORT sptr) {
    switch (sptr) {
        case SPTR_ICONINFORMATION:
            return "(i)";
        case SPTR_ICONQUESTION:
            return "(?)";
        case SPTR_ICONERROR:
            return "(\u00D7)";
        case SPTR_ICONWARNING:
            return "(!)";
        default:
            return "";
    }
}

// A loaded picture is drawn in cells; without one the system id's glyph is tried, so the arrow,
// for example, draws nothing and answers false.
bool draw_icon(Painter& p, HPOINTER hptr, int col, int row) {
    const Pointer* ptr = pointers().table.get(hptr);
    if (!ptr)
        return false;
    if (!ptr->image) {
        const std::string_view glyph = system_icon_glyph(ptr->system_id);
        if (glyph.empty())
            return false;
        p.text(col, row, glyph, Role::Icon);
        return true;
    }
    const auto [cols, rows] = icon_cells_size(ptr->image->width, ptr->image->height);
    const std::vector<char32_t> cells = icon_cells(*ptr->image);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            // Empty cells are written as well, so the picture replaces whatever was under its
            // whole rectangle.
            p.put(col + c, row + r, cells[static_cast<std::size_t>(r * cols + c)], Role::Icon);
        }
    }
    return true;
}

}  // namespace pm

using namespace pm;

extern "C" {

HPOINTER APIENTRY WinQueryPointer(HWND hwndDesktop) {
    if (hwndDesktop != HWND_DESKTOP)
        return NULLHANDLE;
    return pointers().current_pointer();
}

BOOL APIENTRY WinSetPointer(HWND hwndDesktop, HPOINTER hptrNew) {
    if (hwndDesktop != HWND_DESKTOP)
        return FALSE;
    // NULLHANDLE hides the pointer; anything else must be a live pointer.
    if (hptrNew != NULLHANDLE && !pointers().table.get(hptrNew))
        return FALSE;
    // Reached only with a valid handle, so a refused call leaves the current pointer and the busy
    // state as they were.
    pointers().make_current(hptrNew);
    return TRUE;
}

// The id is checked before system() uses it as an array index. Without fLoad callers share one
// handle; with it each call adds a pointer of the caller's own.
HPOINTER APIENTRY WinQuerySysPointer(HWND hwndDesktop, SHORT iptr, BOOL fLoad) {
    if (hwndDesktop != HWND_DESKTOP || !is_system_id(iptr))
        return NULLHANDLE;
    PointerTable& t = pointers();
    if (!fLoad)
        return t.system(iptr);
    auto copy = std::make_unique<Pointer>();
    copy->system_id = iptr;
    return t.table.add(std::move(copy));
}

// Nothing enters the table until the resource is found and decoded, so a failure leaves no handle
// behind. Loading the same resource twice gives two handles, each destroyed separately.
HPOINTER APIENTRY WinLoadPointer(HWND hwndDesktop, HMODULE hmod, USHORT idres) {
    if (hwndDesktop != HWND_DESKTOP)
        return NULLHANDLE;
    const auto bytes = svc<Resources>().find(hmod, RT_POINTER, idres);
    if (bytes.empty())
        return NULLHANDLE;
    auto image = rc::decode_icon(bytes);
    if (!image)
        return NULLHANDLE;
    auto p = std::make_unique<Pointer>();
    p->image = std::move(image);
    return pointers().table.add(std::move(p));
}

// Refuses unknown handles and the shared system pointers, which other callers may still hold.
BOOL APIENTRY WinDestroyPointer(HPOINTER hptr) {
    PointerTable& t = pointers();
    const Pointer* p = t.table.get(hptr);
    if (!p || p->shared)
        return FALSE;
    const bool was_current = t.current_set && t.current == hptr;
    t.table.remove(hptr);
    // Falling back to the arrow keeps current from naming a removed pointer. It also ends the busy
    // state if the destroyed one was a copy of the wait pointer.
    if (was_current)
        t.make_current(t.system(SPTR_ARROW));
    return TRUE;
}

}  // extern "C"
