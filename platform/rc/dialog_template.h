// The dialog-template format as a value: a tree of items that encodes to the
// platform's binary template and decodes back from it. The resource compiler
// writes templates with encode_dialog(); the dialog manager reads them with
// decode_dialog(), which validates every offset and count before it trusts it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <os2.h>

namespace pm::rc {

// Longest text or class name accepted in a template, without the NUL.
inline constexpr std::size_t kMaxTemplateText = 255;

struct DialogItem {
    USHORT status = 0;
    USHORT class_number = 0;  // a predefined class; 0 when named by class_name
    std::string class_name;
    std::string text;                     // used when text_resource is empty
    std::optional<USHORT> text_resource;  // text naming a resource by number
    ULONG style = 0;
    SHORT x = 0;
    SHORT y = 0;
    SHORT cx = 0;
    SHORT cy = 0;
    USHORT id = 0;
    // A frame's 4-byte creation flags; for other classes the control data
    // begins with its own USHORT length in bytes.
    std::vector<unsigned char> control_data;
    std::vector<DialogItem> children;

    bool operator==(const DialogItem&) const = default;
};

struct DialogTemplate {
    USHORT type = 0;
    USHORT codepage = 850;
    USHORT status = 1;
    USHORT focus_item = DLG_NOFOCUS;
    DialogItem frame;

    bool operator==(const DialogTemplate&) const = default;
};

// The frame creation flags as the 4 bytes of a frame's control data.
std::vector<unsigned char> frame_control_data(ULONG fcf);

// Encodes a template: the header, the items in pre-order, then each item's
// class name, text and control data. Fails (with a reason) when a text is too
// long, control data is malformed or the whole exceeds 64 KB.
bool encode_dialog(const DialogTemplate& tpl, std::vector<unsigned char>& out, std::string& error);

// One decoded item with the raw fields that the tree does not keep.
struct DecodedItem {
    DialogItem item;  // without children: see parent
    int parent = -1;  // index of the parent item, -1 for the first
    USHORT offPresParams = DLG_NOOFFSET;
    USHORT offCtlData = DLG_NOOFFSET;
};

struct DecodedDialog {
    USHORT cbTemplate = 0;
    USHORT type = 0;
    USHORT codepage = 0;
    USHORT offadlgti = 0;
    USHORT status = 0;
    USHORT focus_item = 0;
    USHORT coffPresParams = 0;
    std::vector<DecodedItem> items;  // pre-order, as stored

    // The items as a tree, the shape encode_dialog() takes.
    DialogTemplate to_template() const;
};

// Decodes and validates a template; std::nullopt with a reason when any count,
// offset or string runs outside the template.
std::optional<DecodedDialog> decode_dialog(std::span<const unsigned char> bytes,
                                           std::string* error = nullptr);

}  // namespace pm::rc
