/*
 * Collects a frame and its items in one flat list linked by parent index, and turns that list into
 * a binary dialog template on request. The constructor stores the frame at index 0, which is why
 * the items added later count from 1. Encoding first rebuilds the nested tree from the parent
 * links, and registering a resource encodes afresh each time.
 */
#include "support/dialog_builder.h"

#include <functional>

#include <gtest/gtest.h>

#include "core/platform.h"
#include "rc/dialog_template.h"
#include "rc/resources.h"

namespace pm::test {

DialogBuilder::DialogBuilder(std::string title, SHORT x, SHORT y, SHORT cx, SHORT cy, ULONG fcf,
                             ULONG style) {
    Item f;
    f.class_number = 1;
    f.text = std::move(title);
    f.style = style;
    f.x = x, f.y = y, f.cx = cx, f.cy = cy;
    f.fcf = fcf;
    items_.push_back(std::move(f));
}

int DialogBuilder::item(PCSZ class_name, std::string text, USHORT id, SHORT x, SHORT y, SHORT cx,
                        SHORT cy, ULONG style, int parent) {
    Item it;
    // A WC_ class is a small number cast to a pointer, so it must be told apart before anything
    // reads it as a string.
    if (WC_ISCLASSNUMBER(class_name)) {
        it.class_number = static_cast<USHORT>(reinterpret_cast<uintptr_t>(class_name));
    } else {
        it.class_name = class_name;
    }
    it.text = std::move(text);
    it.style = style;
    it.x = x, it.y = y, it.cx = cx, it.cy = cy;
    it.id = id;
    it.parent = parent;
    items_.push_back(std::move(it));
    return static_cast<int>(items_.size()) - 1;
}

int DialogBuilder::item_with_resource(PCSZ class_name, USHORT resource, USHORT id, SHORT x, SHORT y,
                                      SHORT cx, SHORT cy, ULONG style) {
    const int i = item(class_name, "", id, x, y, cx, cy, style);
    items_[static_cast<std::size_t>(i)].resource = resource;
    return i;
}

std::vector<unsigned char> DialogBuilder::bytes() const {
    // The items as the format's tree (each item followed by its children, in
    // the order they were added) and the focus item's pre-order position.
    int position = 0;
    USHORT focus = DLG_NOFOCUS;
    std::function<rc::DialogItem(int)> tree = [&](int i) {
        const Item& it = items_[static_cast<std::size_t>(i)];
        rc::DialogItem d;
        // Taken before the children are visited, so the position is pre-order: with items 1 and 2
        // in the frame and 3 inside 1, item 2 gets position 3.
        if (i == focus_)
            focus = static_cast<USHORT>(position);
        ++position;
        d.class_number = it.class_number;
        d.class_name = it.class_name;
        d.text = it.text;
        d.text_resource = it.resource;
        d.style = it.style;
        d.x = it.x, d.y = it.y, d.cx = it.cx, d.cy = it.cy;
        d.id = it.id;
        if (it.fcf)
            d.control_data = rc::frame_control_data(*it.fcf);
        for (std::size_t k = 1; k < items_.size(); ++k) {
            if (items_[k].parent == i)
                d.children.push_back(tree(static_cast<int>(k)));
        }
        return d;
    };
    rc::DialogTemplate tpl;
    tpl.frame = tree(0);
    tpl.focus_item = focus;
    std::vector<unsigned char> out;
    std::string error;
    // ADD_FAILURE marks the test as failed but does not leave the function, so the caller still
    // receives whatever is in out.
    if (!rc::encode_dialog(tpl, out, error))
        ADD_FAILURE() << "DialogBuilder: " << error;
    return out;
}

void DialogBuilder::add_to_resources(USHORT id, HMODULE hmod) const {
    const std::vector<unsigned char> b = bytes();
    svc<Resources>().add(hmod, RT_DIALOG, id, b);
}

}  // namespace pm::test
