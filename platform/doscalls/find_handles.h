// The handles of open enumerations: HDIR_SYSTEM (1) is one reusable
// handle; the others are 2 .. 0xFFFE, given round the whole range before
// one comes again, so that a stale handle seldom meets a new enumeration in
// its slot. Handles are checked: a stale or invented one finds nothing.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include <os2.h>

#include "doscalls/enumeration_ptr.h"

namespace pm {

class FindHandles {
  public:
    FindHandles();
    ~FindHandles();
    FindHandles(const FindHandles&) = delete;
    FindHandles& operator=(const FindHandles&) = delete;

    // The enumeration open under h, or null.
    Enumeration* lookup(HDIR h) const;
    // Ends the enumeration under h, if any.
    void release(HDIR h);
    // Puts e under the handle asked for: HDIR_SYSTEM, an open handle (that
    // was released to start over), or HDIR_CREATE for a new one, which goes
    // into *phdir. False when no handle is left.
    bool place(HDIR requested, EnumerationPtr e, PHDIR phdir);
    // Ends every enumeration.
    void clear();

    std::size_t open() const { return open_; }

  private:
    EnumerationPtr* slot(HDIR h);
    // Slots for handles 2 .. 0xFFFE; 1 is HDIR_SYSTEM, 0xFFFF HDIR_CREATE.
    std::vector<EnumerationPtr> slots_;
    EnumerationPtr system_;
    std::size_t next_slot_ = 0;
    std::size_t open_ = 0;
};

}  // namespace pm
