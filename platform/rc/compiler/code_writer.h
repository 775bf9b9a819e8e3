// The compiler's outputs: the C++ source that embeds the resources and
// defines the module table, the linker's export list, and a depfile.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "rc/compiler/module_definition.h"
#include "rc/compiler/rc_parser.h"

namespace pm::rc {

// C++ source defining the resource bytes, the exports (the procedures are
// declared extern "C" with the window-procedure signature) and
// pm_program_module().
std::string module_source(const std::vector<CompiledResource>& resources,
                          const std::optional<ModuleDefinition>& def, const std::string& origin);

// A version script for the linker: the exported names are global, every
// other symbol is local, so the program's dynamic symbol table holds exactly
// the exports (and no copy of a library's inline function that the linker
// would otherwise export because a shared library refers to it).
std::string export_list(const ModuleDefinition& def);

// A dynamic list for the linker: the exported names, added to whatever else
// the link exports. For builds whose runtime must export symbols of its own
// from the program (the sanitizers' interceptors).
std::string dynamic_list(const ModuleDefinition& def);

// A make-style dependency line: target depends on every input.
std::string depfile(const std::filesystem::path& target,
                    const std::vector<std::filesystem::path>& inputs);

}  // namespace pm::rc
