#include "pmgpi/presentation_space.h"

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

}  // namespace pm
