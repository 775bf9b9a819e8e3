// libFuzzer target: the template and icon decoders, and the window manager's
// template reader, on arbitrary bytes. None may read outside the input;
// whatever the decoders accept must encode back to a resource that decodes to
// the same value; and where the decoder and the reader both accept a
// template, they must read the same items from it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "rc/dialog_template.h"
#include "rc/icon_image.h"
#ifdef TROVIK_FUZZ_DIALOG_READER
#include "pmwin/dlg_template.h"
#endif

namespace {

#ifdef TROVIK_FUZZ_DIALOG_READER
bool same_items(const pm::rc::DecodedDialog& d, const pm::DlgSpec& s) {
    if (d.items.size() != s.items.size())
        return false;
    for (std::size_t i = 0; i < d.items.size(); ++i) {
        const pm::rc::DialogItem& a = d.items[i].item;
        const pm::DlgItemSpec& b = s.items[i];
        const std::string text = a.text_resource ? "#" + std::to_string(*a.text_resource) : a.text;
        if (a.class_number != b.class_number || a.class_name != b.class_name || text != b.text ||
            a.style != b.style || a.x != b.x || a.y != b.y || a.cx != b.cx || a.cy != b.cy ||
            a.id != b.id || a.control_data != b.ctl_data || d.items[i].parent != b.parent)
            return false;
    }
    return true;
}
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const unsigned char> bytes(data, size);
    std::string error;
    const auto d = pm::rc::decode_dialog(bytes, &error);
#ifdef TROVIK_FUZZ_DIALOG_READER
    const auto spec = pm::read_dialog_template(bytes);
    if (d && spec && !same_items(*d, *spec))
        __builtin_trap();
#endif
    if (d) {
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
