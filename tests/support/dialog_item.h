// One item of a dialog template as the resource encoder takes it, for tests
// that build the template's tree themselves (rc::encode_dialog) rather than
// through DialogBuilder; the arguments in DialogBuilder::item's order:
//
//   pm::rc::DialogTemplate t;
//   t.frame = pm::test::dialog_item(1, "Title", 1, 20, 40, 240, 120,
//                                   FS_DLGBORDER | WS_VISIBLE);
//   t.frame.children.push_back(pm::test::dialog_item(3, "~OK", DID_OK, 10, 10, 30, 12,
//                                                    BS_DEFAULT | WS_VISIBLE));
//
// Header only: the terminal demo program, which links no test support,
// builds its dialog with it too.
#pragma once

#include <string>
#include <utility>

#include <os2.h>

#include "rc/dialog_template.h"

namespace pm::test {

// An item of a predefined class (its number, WC_CLASSNUMBER(n)), with the
// style as given.
inline rc::DialogItem dialog_item(USHORT class_number, std::string text, USHORT id, SHORT x,
                                  SHORT y, SHORT cx, SHORT cy, ULONG style) {
    rc::DialogItem it;
    it.class_number = class_number;
    it.text = std::move(text);
    it.style = style;
    it.x = x;
    it.y = y;
    it.cx = cx;
    it.cy = cy;
    it.id = id;
    return it;
}

}  // namespace pm::test
