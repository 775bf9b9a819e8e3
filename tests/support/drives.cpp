/*
 * Fills a fresh table of drive roots, indexed from 'A' ('C' is slot 2), and installs it whole.
 */
#include "support/drives.h"

#include "core/platform.h"
#include "doscalls/drive_map.h"

namespace pm::test {

void map_drives(const std::vector<std::pair<char, std::string>>& drives) {
    DriveRoots roots{};
    for (const auto& [letter, dir] : drives)
        roots[static_cast<std::size_t>(letter - 'A')] = dir;
    svc<DriveMap>().set(roots);
}

}  // namespace pm::test
