/*
 * Keeps each open enumeration in a place indexed by its handle number. slot() checks a number and
 * finds its place for lookup(), release() and a handle used again in place(); a new handle comes
 * from place()'s own search. An empty place means that the handle is not open.
 */
#include "doscalls/find_handles.h"

#include "doscalls/enumeration.h"

namespace pm {

namespace {

constexpr std::size_t kSlots = 0xFFFE - 1;  // handles 2 .. 0xFFFE
constexpr HDIR kFirstHandle = 2;

}  // namespace

FindHandles::FindHandles() = default;

FindHandles::~FindHandles() {
    clear();
}

EnumerationPtr* FindHandles::slot(HDIR h) {
    if (h == HDIR_SYSTEM)
        return &system_;
    if (h < kFirstHandle || h == HDIR_CREATE)
        return nullptr;
    const std::size_t i = h - kFirstHandle;
    return i < slots_.size() ? &slots_[i] : nullptr;
}

Enumeration* FindHandles::lookup(HDIR h) const {
    auto* self = const_cast<FindHandles*>(this);
    const EnumerationPtr* s = self->slot(h);
    return s ? s->get() : nullptr;
}

void FindHandles::release(HDIR h) {
    EnumerationPtr* s = slot(h);
    if (s && *s) {
        s->reset();
        --open_;
    }
}

bool FindHandles::place(HDIR requested, EnumerationPtr e, PHDIR phdir) {
    if (requested != HDIR_CREATE) {
        EnumerationPtr* s = slot(requested);
        if (!s)
            return false;
        // Only filling an empty place raises the count; replacing an enumeration leaves it as it
        // was.
        if (!*s)
            ++open_;
        *s = std::move(e);  // the handle goes on
        return true;
    }
    // Starts after the slot given last: once slot 2 (handle 4) is given, slot 3 is tried first,
    // even if handle 2 is free again.
    for (std::size_t tries = 0; tries < kSlots; ++tries) {
        const std::size_t i = (next_slot_ + tries) % kSlots;
        if (i >= slots_.size())
            slots_.resize(i + 1);
        if (slots_[i])
            continue;
        slots_[i] = std::move(e);
        ++open_;
        next_slot_ = i + 1;
        *phdir = static_cast<HDIR>(kFirstHandle + i);
        return true;
    }
    return false;
}

void FindHandles::clear() {
    system_.reset();
    slots_.clear();
    open_ = 0;
}

}  // namespace pm
