// libFuzzer target: the template and icon decoders on arbitrary bytes. They
// must never read outside the input, and whatever they accept must encode
// back to a resource that decodes to the same value.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "rc/dialog_template.h"
#include "rc/icon_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const unsigned char> bytes(data, size);
    std::string error;
    if (const auto d = pm::rc::decode_dialog(bytes, &error)) {
        const pm::rc::DialogTemplate t = d->to_template();
        std::vector<unsigned char> again;
        if (pm::rc::encode_dialog(t, again, error)) {
            const auto d2 = pm::rc::decode_dialog(again, &error);
            if (!d2 || d2->to_template() != t)
                __builtin_trap();
        }
    }
    if (const auto icon = pm::rc::decode_icon(bytes, &error)) {
        std::vector<unsigned char> again;
        if (pm::rc::encode_icon(*icon, again, error)) {
            const auto back = pm::rc::decode_icon(again, &error);
            if (!back || *back != *icon)
                __builtin_trap();
        }
    }
    return 0;
}
