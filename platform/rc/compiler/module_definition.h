// The module definition: the module's name, its one-line description and
// the procedures it exports, each by name and ordinal.
//
//   NAME TROVIK WINDOWAPI
//   DESCRIPTION 'one line'
//   EXPORTS
//       ABOUTDLGPROC @1
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <os2.h>

namespace pm::rc {

struct ModuleExport {
    std::string name;  // also the procedure's C name
    USHORT ordinal = 0;
};

struct ModuleDefinition {
    std::string name;
    std::string app_type;  // WINDOWAPI, WINDOWCOMPAT, NOTWINDOWCOMPAT or empty
    std::string description;
    std::vector<ModuleExport> exports;
};

// Reads a module definition; throws CompileError at the first fault.
ModuleDefinition read_module_definition(const std::filesystem::path& file);
// The same for the text of one, read as the file `name`.
ModuleDefinition parse_module_definition(const std::string& name, const std::string& text);

}  // namespace pm::rc
