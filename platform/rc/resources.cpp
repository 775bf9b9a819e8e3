/*
 * Finds a resource's bytes by module, type and number, first among those added at run time and
 * then, for module NULL only, in the program's embedded table.
 */
#include "rc/resources.h"

#include "rc/resource_table.h"

extern "C" __attribute__((weak)) const PM_MODULE* pm_program_module(void) {
    static const PM_MODULE empty{"", "", nullptr, 0, nullptr, 0};
    return &empty;
}

namespace pm {

std::span<const unsigned char> Resources::find(HMODULE hmod, USHORT type, USHORT id) const {
    if (auto it = added_.find({hmod, type, id}); it != added_.end()) {
        // The span views the stored vector, so it must not be used after add() replaces the same
        // key.
        return {it->second.data(), it->second.size()};
    }
    if (hmod != NULLHANDLE)
        return {};
    const PM_MODULE* m = pm_program_module();
    for (std::size_t i = 0; m && i < m->resource_count; ++i) {
        const PM_RESOURCE& r = m->resources[i];
        if (r.type == type && r.id == id)
            return {r.data, r.size};
    }
    return {};
}

void Resources::add(HMODULE hmod, USHORT type, USHORT id, std::span<const unsigned char> bytes) {
    added_[{hmod, type, id}] = std::vector<unsigned char>(bytes.begin(), bytes.end());
}

}  // namespace pm
