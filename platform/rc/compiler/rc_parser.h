// The RC statements: DLGTEMPLATE with its DIALOG and CONTROL items, and
// POINTER (or ICON) with the icon's text picture. Each resource compiles to
// the platform's binary format with the load options written before it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <os2.h>

#include "rc/compiler/source_reader.h"

namespace pm::rc {

struct CompiledResource {
    USHORT type = 0;
    USHORT id = 0;
    USHORT flags = 0;  // PM_RES_* of rc/resource_table.h
    std::vector<unsigned char> bytes;
};

struct RcOutput {
    std::vector<CompiledResource> resources;    // in source order
    std::vector<std::filesystem::path> inputs;  // every file read
};

// Compiles an RC file; throws CompileError at the first fault.
RcOutput compile_rc(const std::filesystem::path& file,
                    const std::vector<std::filesystem::path>& include_dirs);
// Compiles RC source given whole, as the file `name`.
RcOutput compile_rc_text(const std::filesystem::path& name, const std::string& text,
                         const std::vector<std::filesystem::path>& include_dirs);

}  // namespace pm::rc
