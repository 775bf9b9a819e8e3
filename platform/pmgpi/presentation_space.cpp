/*
 * Creates presentation spaces in the handle table and resolves a handle to its painter or its
 * current font.
 */
#include "pmgpi/presentation_space.h"

#include "pmgpi/font_table.h"

namespace pm {

HPS PsTable::create(HWND hwnd, std::optional<Painter> painter) {
    auto ps = std::make_unique<PresentationSpace>();
    ps->hwnd = hwnd;
    ps->painter = std::move(painter);
    return table_.add(std::move(ps));
}

Painter* painter_of(HPS hps) {
    PresentationSpace* ps = svc<PsTable>().get(hps);
    return ps && ps->painter ? &*ps->painter : nullptr;
}

// The stored attributes are matched anew on each call; an unknown handle or attributes without a
// match give the default font.
FONTMETRICS current_font(HPS hps) {
    const PresentationSpace* ps = svc<PsTable>().get(hps);
    if (ps && ps->charset != LCID_DEFAULT) {
        if (auto it = ps->fonts.find(ps->charset); it != ps->fonts.end()) {
            if (auto f = svc<FontTable>().match(it->second))
                return *f;
        }
    }
    return FontTable::default_font();
}

}  // namespace pm
