// libFuzzer target: the module definition reader on arbitrary text. A fault
// is a CompileError with a one-line message of printable ASCII; a definition
// it takes names the module with a C name, describes it in one line without
// control characters (a tab aside) and exports C names with ordinals 1 to
// 65535, no name and no ordinal twice, and it reads back the same when
// written out again; the module source and the linker lists can be made
// from it.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <set>
#include <string>

#include "rc/compiler/code_writer.h"
#include "rc/compiler/module_definition.h"

namespace {

bool c_name(const std::string& s) {
    if (s.empty() || (s[0] >= '0' && s[0] <= '9'))
        return false;
    for (char c : s) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_'))
            return false;
    }
    return true;
}

pm::rc::ModuleDefinition read(const std::string& text) {
    try {
        return pm::rc::parse_module_definition("fuzz-input.def", text);
    } catch (const pm::rc::CompileError& e) {
        for (unsigned char c : e.formatted()) {
            if (c < 0x20 || c >= 0x7F)
                __builtin_trap();
        }
        throw;
    } catch (const std::exception&) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pm::rc::ModuleDefinition def;
    try {
        def = read(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const pm::rc::CompileError&) {
        return 0;
    }
    if (!c_name(def.name))
        __builtin_trap();
    if (!def.app_type.empty() && def.app_type != "WINDOWAPI" && def.app_type != "WINDOWCOMPAT" &&
        def.app_type != "NOTWINDOWCOMPAT")
        __builtin_trap();
    std::set<std::string> names;
    std::set<USHORT> ordinals;
    for (const pm::rc::ModuleExport& e : def.exports) {
        if (!c_name(e.name) || e.ordinal == 0 || !names.insert(e.name).second ||
            !ordinals.insert(e.ordinal).second)
            __builtin_trap();
    }
    for (unsigned char c : def.description) {
        if ((c < 0x20 && c != '\t') || c == 0x7F)
            __builtin_trap();
    }

    // Written out again, it reads back the same.
    std::string text = "NAME " + def.name;
    if (!def.app_type.empty())
        text += " " + def.app_type;
    text += "\n";
    const char quote = def.description.find('\'') == std::string::npos ? '\'' : '"';
    text += "DESCRIPTION " + (quote + def.description + quote) + "\n";
    text += "EXPORTS\n";
    for (const pm::rc::ModuleExport& e : def.exports)
        text += "    " + e.name + " @" + std::to_string(e.ordinal) + "\n";
    pm::rc::ModuleDefinition again;
    try {
        again = read(text);
    } catch (const pm::rc::CompileError&) {
        __builtin_trap();
    }
    if (again.name != def.name || again.app_type != def.app_type ||
        again.description != def.description || again.exports.size() != def.exports.size())
        __builtin_trap();
    for (std::size_t i = 0; i < def.exports.size(); ++i) {
        if (again.exports[i].name != def.exports[i].name ||
            again.exports[i].ordinal != def.exports[i].ordinal)
            __builtin_trap();
    }
    (void)pm::rc::module_source({}, def, "fuzz-input.def");
    (void)pm::rc::export_list(def);
    (void)pm::rc::dynamic_list(def);
    return 0;
}
