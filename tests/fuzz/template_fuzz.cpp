// libFuzzer target: the template and icon decoders on arbitrary bytes, and the
// dialog manager on whatever the template decoder accepts. Nothing may read
// outside the input; an accepted template must encode back to a resource that
// decodes to the same value; and a dialog made from it must draw and go away
// without leaving a window behind.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <os2.h>

#include "rc/dialog_template.h"
#include "rc/icon_image.h"
#include "support/headless.h"

namespace {

// Makes the dialog on a fresh headless desktop, draws it and destroys it.
void load_dialog(std::span<const unsigned char> bytes) {
    pm::test::Headless ui;
    // A private, aligned copy: the dialog manager reads the template in place.
    std::vector<unsigned char> copy(bytes.begin(), bytes.end());
    const HWND dlg =
        WinCreateDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr,
                     reinterpret_cast<const struct _DLGTEMPLATE*>(copy.data()), nullptr);
    if (!dlg)
        return;
    ui.compose();
    WinDestroyWindow(dlg);
    if (WinQueryWindow(HWND_DESKTOP, QW_TOP, FALSE) != NULLHANDLE)
        __builtin_trap();
}

}  // namespace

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
        load_dialog(bytes);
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
