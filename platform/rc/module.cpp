// The program as a module: its name and the procedures it exports, answered
// from the table the build generates from the module definition. Module NULL
// is the program; it is the only module there is.
#include <cstring>
#include <string_view>

#include <os2.h>

#include "rc/resource_table.h"

namespace pm {

namespace {

const PM_EXPORT* find_export(const PM_MODULE& m, std::string_view name) {
    if (!name.empty() && name[0] == '#') {
        const std::string_view digits = name.substr(1);
        if (digits.empty() || digits.size() > 5)
            return nullptr;
        unsigned long ordinal = 0;
        for (char c : digits) {
            if (c < '0' || c > '9')
                return nullptr;
            ordinal = ordinal * 10 + static_cast<unsigned long>(c - '0');
        }
        for (std::size_t i = 0; i < m.export_count; ++i) {
            if (m.exports[i].ordinal == ordinal)
                return &m.exports[i];
        }
        return nullptr;
    }
    for (std::size_t i = 0; i < m.export_count; ++i) {
        if (name == m.exports[i].name)
            return &m.exports[i];
    }
    return nullptr;
}

}  // namespace

}  // namespace pm

using namespace pm;

extern "C" {

USHORT APIENTRY DosGetProcAddr(HMODULE hmod, PCSZ pszProcName, PFN* ppfn) {
    if (ppfn == nullptr || pszProcName == nullptr)
        return ERROR_INVALID_PARAMETER;
    *ppfn = nullptr;
    if (hmod != NULLHANDLE)
        return ERROR_INVALID_HANDLE;
    const PM_MODULE* m = pm_program_module();
    const std::string_view name(pszProcName);
    const PM_EXPORT* e = m ? find_export(*m, name) : nullptr;
    if (e == nullptr)
        return name.starts_with('#') ? ERROR_INVALID_ORDINAL : ERROR_PROC_NOT_FOUND;
    *ppfn = e->proc;
    return NO_ERROR;
}

// Answers the module's name (the NAME of its module definition).
USHORT APIENTRY DosGetModName(HMODULE hmod, USHORT cbBuf, PCHAR pchBuf) {
    if (pchBuf == nullptr && cbBuf != 0)
        return ERROR_INVALID_PARAMETER;
    if (hmod != NULLHANDLE)
        return ERROR_INVALID_HANDLE;
    const PM_MODULE* m = pm_program_module();
    const char* name = m && m->name ? m->name : "";
    const std::size_t n = std::strlen(name);
    if (n + 1 > cbBuf)
        return ERROR_BUFFER_OVERFLOW;
    std::memcpy(pchBuf, name, n + 1);
    return NO_ERROR;
}

}  // extern "C"
