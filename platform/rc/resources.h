// Resource lookup for WinLoadDlg, WinDlgBox and WinLoadPointer. Module NULL
// names the program itself: the table that the build embeds in the program
// (see resource_table.h). Tests may add resources of their own.
#pragma once

#include <cstddef>
#include <map>
#include <span>
#include <tuple>
#include <vector>

#include <os2.h>

#include "core/platform.h"

namespace pm {

class Resources : public Service {
  public:
    // The bytes of a resource, or an empty span when there is none.
    std::span<const unsigned char> find(HMODULE hmod, USHORT type, USHORT id) const;
    // Adds (or replaces) a resource: a test seam; the bytes are copied.
    void add(HMODULE hmod, USHORT type, USHORT id, std::span<const unsigned char> bytes);

  private:
    std::map<std::tuple<HMODULE, USHORT, USHORT>, std::vector<unsigned char>> added_;
};

}  // namespace pm
