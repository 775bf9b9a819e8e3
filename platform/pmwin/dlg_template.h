// Reads the binary dialog-template format (os2/resource.h): the 14-byte
// header, 30-byte items in pre-order, classes by number or name, texts,
// resource-id texts and control data. Every count and offset is checked
// against the template's size before it is used.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include <os2.h>

namespace pm {

struct DlgItemSpec {
    USHORT class_number = 0;  // a predefined class, or 0 for class_name
    std::string class_name;
    std::string text;  // a resource-id text comes as "#<id>"
    ULONG style = 0;
    SHORT x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    USHORT id = 0;
    std::vector<unsigned char> ctl_data;  // empty when there is none
    int parent = -1;                      // index of the parent item, -1 for the frame
};

struct DlgSpec {
    USHORT focus_item = DLG_NOFOCUS;
    std::vector<DlgItemSpec> items;  // pre-order; items[0] is the dialog's frame
};

// The template, or nullopt when it is malformed.
std::optional<DlgSpec> read_dialog_template(std::span<const unsigned char> bytes);

}  // namespace pm
