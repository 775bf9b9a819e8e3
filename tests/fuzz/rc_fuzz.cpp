// libFuzzer target: the resource compiler's reader and parser on arbitrary
// RC source (read as a file in the resource folder, so that the headers and
// the icon source there can be included). A fault is a CompileError with a
// one-line message of printable ASCII, never another exception; whatever
// compiles decodes again in the platform's formats, and the module source
// can be written from it.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "rc/compiler/code_writer.h"
#include "rc/compiler/rc_parser.h"
#include "rc/dialog_template.h"
#include "rc/icon_image.h"
#include "rc/resource_table.h"

namespace {

void check_message(const std::string& message) {
    for (unsigned char c : message) {
        if (c < 0x20 || c >= 0x7F)
            __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    pm::rc::RcOutput out;
    try {
        out = pm::rc::compile_rc_text(TROVIK_FUZZ_RESOURCES "/fuzz-input.rc", text,
                                      {TROVIK_FUZZ_INCLUDE});
    } catch (const pm::rc::CompileError& e) {
        check_message(e.formatted());
        return 0;
    } catch (const std::exception&) {
        __builtin_trap();
    }
    for (const pm::rc::CompiledResource& r : out.resources) {
        std::string error;
        if (r.type == RT_DIALOG && !pm::rc::decode_dialog(r.bytes, &error))
            __builtin_trap();
        if (r.type == RT_POINTER && !pm::rc::decode_icon(r.bytes, &error))
            __builtin_trap();
    }
    (void)pm::rc::module_source(out.resources, std::nullopt, "fuzz-input.rc");
    return 0;
}
