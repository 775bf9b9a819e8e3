// An open enumeration as its handle holds it. The walk makes and ends one
// per DosFindFirst: Find keeps the memory of ended ones for the next
// (Find::make_enumeration), and the deleter gives it back there; one made
// by new is deleted as usual.
#pragma once

#include <memory>

namespace pm {

class Enumeration;
class Find;

struct EnumerationDelete {
    Find* rooms = nullptr;  // where the memory goes back; null: made by new

    EnumerationDelete() = default;
    explicit EnumerationDelete(Find* f) : rooms(f) {}
    // Implicit: a pointer std::make_unique made converts.
    EnumerationDelete(std::default_delete<Enumeration>) {}
    void operator()(Enumeration* e) const;
};

using EnumerationPtr = std::unique_ptr<Enumeration, EnumerationDelete>;

}  // namespace pm
