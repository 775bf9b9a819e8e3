// Builds binary dialog templates in tests, so a test can make the dialog it
// needs without the resource compiler:
//
//   pm::test::DialogBuilder b("Title", 0, 0, 100, 60,
//                             FCF_TITLEBAR | FCF_SYSMENU, FS_DLGBORDER | WS_VISIBLE);
//   b.item(WC_BUTTON, "~OK", DID_OK, 10, 10, 30, 12, BS_PUSHBUTTON | BS_DEFAULT |
//          WS_TABSTOP | WS_GROUP | WS_VISIBLE);
//   b.add_to_resources(7);                    // RT_DIALOG 7 of module NULL
//   HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, proc, NULLHANDLE, 7, nullptr);
//
// Sizes and positions are dialog units (2 pixels); the frame's are those of
// its interior. Items are children of the frame unless `parent` names the
// index (1-based, in order of item() calls) of another item.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <os2.h>

namespace pm::test {

class DialogBuilder {
  public:
    DialogBuilder(std::string title, SHORT x, SHORT y, SHORT cx, SHORT cy, ULONG fcf,
                  ULONG style = WS_VISIBLE);

    // Adds an item; answers its index (1-based). class_name is a WC_ class
    // number or a registered class name.
    int item(PCSZ class_name, std::string text, USHORT id, SHORT x, SHORT y, SHORT cx, SHORT cy,
             ULONG style, int parent = 0);
    // An item whose text names a resource by number (0xFF and the id).
    int item_with_resource(PCSZ class_name, USHORT resource, USHORT id, SHORT x, SHORT y, SHORT cx,
                           SHORT cy, ULONG style);
    // The item (or the frame for 0) to focus first.
    void focus_item(int index) { focus_ = index; }

    std::vector<unsigned char> bytes() const;
    void add_to_resources(USHORT id, HMODULE hmod = NULLHANDLE) const;

  private:
    struct Item {
        USHORT class_number = 0;
        std::string class_name;
        std::string text;
        std::optional<USHORT> resource;
        ULONG style = 0;
        SHORT x = 0, y = 0, cx = 0, cy = 0;
        USHORT id = 0;
        std::optional<ULONG> fcf;
        int parent = -1;
    };
    std::vector<Item> items_;
    int focus_ = -1;
};

}  // namespace pm::test
