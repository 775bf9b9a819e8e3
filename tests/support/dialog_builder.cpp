#include "support/dialog_builder.h"

#include <functional>

#include "core/platform.h"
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
    // Pre-order: each item followed by its children.
    std::vector<int> order;
    std::vector<int> kids(items_.size(), 0);
    std::function<void(int)> visit = [&](int i) {
        order.push_back(i);
        for (std::size_t k = 1; k < items_.size(); ++k) {
            if (items_[k].parent == i) {
                ++kids[static_cast<std::size_t>(i)];
                visit(static_cast<int>(k));
            }
        }
    };
    visit(0);
    std::vector<unsigned char> out(DLGTEMPLATE_HEADER_SIZE + order.size() * DLGTITEM_SIZE, 0);
    auto put16 = [&](std::size_t off, unsigned v) {
        out[off] = static_cast<unsigned char>(v);
        out[off + 1] = static_cast<unsigned char>(v >> 8);
    };
    auto put32 = [&](std::size_t off, ULONG v) {
        put16(off, v & 0xFFFF);
        put16(off + 2, v >> 16);
    };
    auto append = [&](const void* p, std::size_t n) {
        const std::size_t off = out.size();
        const auto* b = static_cast<const unsigned char*>(p);
        out.insert(out.end(), b, b + n);
        return off;
    };
    for (std::size_t n = 0; n < order.size(); ++n) {
        const Item& it = items_[static_cast<std::size_t>(order[n])];
        const std::size_t base = DLGTEMPLATE_HEADER_SIZE + n * DLGTITEM_SIZE;
        put16(base + 2, static_cast<unsigned>(kids[static_cast<std::size_t>(order[n])]));
        if (it.class_number) {
            put16(base + 4, 0);
            put16(base + 6, it.class_number);
        } else {
            const std::size_t off = append(it.class_name.c_str(), it.class_name.size() + 1);
            put16(base + 4, static_cast<unsigned>(it.class_name.size()));
            put16(base + 6, static_cast<unsigned>(off));
        }
        if (it.resource) {
            const unsigned char res[3] = {0xFF, static_cast<unsigned char>(*it.resource),
                                          static_cast<unsigned char>(*it.resource >> 8)};
            put16(base + 8, 3);
            put16(base + 10, static_cast<unsigned>(append(res, 3)));
        } else {
            const std::size_t off = append(it.text.c_str(), it.text.size() + 1);
            put16(base + 8, static_cast<unsigned>(it.text.size()));
            put16(base + 10, static_cast<unsigned>(off));
        }
        put32(base + 12, it.style);
        put16(base + 16, static_cast<USHORT>(it.x));
        put16(base + 18, static_cast<USHORT>(it.y));
        put16(base + 20, static_cast<USHORT>(it.cx));
        put16(base + 22, static_cast<USHORT>(it.cy));
        put16(base + 24, it.id);
        put16(base + 26, DLG_NOOFFSET);
        if (it.fcf) {
            const unsigned char fcf[4] = {static_cast<unsigned char>(*it.fcf),
                                          static_cast<unsigned char>(*it.fcf >> 8),
                                          static_cast<unsigned char>(*it.fcf >> 16),
                                          static_cast<unsigned char>(*it.fcf >> 24)};
            put16(base + 28, static_cast<unsigned>(append(fcf, 4)));
        } else {
            put16(base + 28, DLG_NOOFFSET);
        }
    }
    put16(0, static_cast<unsigned>(out.size()));
    put16(2, 0);
    put16(4, 850);
    put16(6, DLGTEMPLATE_HEADER_SIZE);
    put16(8, 1);
    int focus_pos = -1;
    for (std::size_t n = 0; n < order.size(); ++n) {
        if (order[n] == focus_)
            focus_pos = static_cast<int>(n);
    }
    put16(10, focus_pos < 0 ? DLG_NOFOCUS : static_cast<unsigned>(focus_pos));
    put16(12, 0);
    return out;
}

void DialogBuilder::add_to_resources(USHORT id, HMODULE hmod) const {
    const std::vector<unsigned char> b = bytes();
    svc<Resources>().add(hmod, RT_DIALOG, id, b);
}

}  // namespace pm::test
