// Presentation spaces: a handle that names a window's drawing surface (a
// painter clipped to the window, during WM_PAINT) and its logical fonts.
#pragma once

#include <map>
#include <optional>

#include <os2.h>

#include "core/handle_table.h"
#include "core/platform.h"
#include "screen/painter.h"

namespace pm {

struct PresentationSpace {
    HWND hwnd = NULLHANDLE;
    std::optional<Painter> painter;  // set while painting
    LONG charset = LCID_DEFAULT;     // current logical font
    std::map<LONG, FATTRS> fonts;    // logical fonts by local id
    bool from_get_ps = false;        // made by WinGetPS, so WinReleasePS may free it
    POINTL position{0, 0};           // current position (window pixels)
    Role text_role = Role::Text;     // how GpiCharStringAt's text is drawn
};

class PsTable : public Service {
  public:
    HPS create(HWND hwnd, std::optional<Painter> painter = std::nullopt);
    PresentationSpace* get(HPS hps) const { return table_.get(hps); }
    bool release(HPS hps) { return table_.remove(hps) != nullptr; }

  private:
    HandleTable<PresentationSpace> table_;
};

// The painter of a presentation space that is being painted, or nullptr.
Painter* painter_of(HPS hps);

// The metrics of the font a presentation space draws in: the device font its
// current logical font was realised from, or the default font.
FONTMETRICS current_font(HPS hps);

}  // namespace pm
