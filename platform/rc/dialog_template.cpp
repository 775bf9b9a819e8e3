/*
 * Converts a dialog between a tree of items and a flat binary template. The template is a header,
 * a table of fixed-size item records in pre-order, and then the strings and control data that the
 * records point to by 16-bit offsets from the start. Encoding flattens the tree and appends each
 * item's data while filling in its record. Decoding checks the lengths and offsets it follows, and
 * rebuilds parent links from the child counts; to_template() then turns that flat list back into a
 * tree that can be encoded again.
 */
#include "rc/dialog_template.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace pm::rc {

namespace {

// The header stores the total size in 16 bits, so no template can be larger.
constexpr std::size_t kMaxTemplateSize = 0xFFFF;

// Low byte first: 0x1234 is stored as 34 12. Both bytes must already exist in out, as nothing is
// grown or checked here.
void put16(std::vector<unsigned char>& out, std::size_t at, unsigned v) {
    out[at] = static_cast<unsigned char>(v & 0xFF);
    out[at + 1] = static_cast<unsigned char>((v >> 8) & 0xFF);
}

// Low half first, so 0x12345678 becomes 78 56 34 12.
void put32(std::vector<unsigned char>& out, std::size_t at, ULONG v) {
    put16(out, at, v & 0xFFFF);
    put16(out, at + 2, v >> 16);
}

// Does no bounds check: the caller must know that at and at + 1 lie inside b.
USHORT get16(std::span<const unsigned char> b, std::size_t at) {
    return static_cast<USHORT>(b[at] | (b[at + 1] << 8));
}

ULONG get32(std::span<const unsigned char> b, std::size_t at) {
    return static_cast<ULONG>(get16(b, at)) | (static_cast<ULONG>(get16(b, at + 2)) << 16);
}

// Items in pre-order, each with the number of its direct children.
void flatten(const DialogItem& item, std::vector<const DialogItem*>& out) {
    // The parent goes in before its children, so the frame is item 0. The pointers refer into the
    // caller's tree, which must stay unchanged while they are in use.
    out.push_back(&item);
    for (const DialogItem& child : item.children)
        flatten(child, out);
}

bool fail(std::string* error, std::string reason) {
    // A caller that does not want the reason may pass null.
    if (error)
        *error = std::move(reason);
    return false;
}

// Appends a NUL-terminated string; answers its offset.
std::size_t append_string(std::vector<unsigned char>& out, std::string_view s) {
    const std::size_t at = out.size();
    out.insert(out.end(), s.begin(), s.end());
    out.push_back(0);
    return at;
}

// A NUL-terminated string of cch bytes at off, wholly inside the template.
std::optional<std::string> read_string(std::span<const unsigned char> b, std::size_t off,
                                       std::size_t cch) {
    // Subtracting from the size avoids a sum that could wrap, and the strict bound leaves room for
    // the NUL. With 100 bytes and offset 90, cch may be at most 9, which puts the NUL at 99.
    if (off >= b.size() || cch >= b.size() - off)
        return std::nullopt;
    if (b[off + cch] != 0)
        return std::nullopt;
    const auto* first = b.data() + off;
    // A NUL inside the counted bytes would make the length and the terminator disagree.
    if (std::find(first, first + cch, 0) != first + cch)
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(first), cch);
}

}  // namespace

// Gives the four bytes that encode_dialog demands as control data of a WCN_FRAME item.
std::vector<unsigned char> frame_control_data(ULONG fcf) {
    std::vector<unsigned char> out(4);
    put32(out, 0, fcf);
    return out;
}

// Builds the template in a local buffer, so out is replaced only on success; on failure error
// holds the reason and out is untouched.
bool encode_dialog(const DialogTemplate& tpl, std::vector<unsigned char>& out, std::string& error) {
    std::vector<const DialogItem*> items;
    flatten(tpl.frame, items);
    // Checked before the buffer is sized. It also keeps each child count within its 16-bit field.
    if (items.size() > (kMaxTemplateSize - DLGTEMPLATE_HEADER_SIZE) / DLGTITEM_SIZE) {
        error = "too many items";
        return false;
    }
    // The record table is reserved in full, zero-filled, so strings can be appended behind it.
    // Records are addressed by offset because appending may move the buffer.
    std::vector<unsigned char> bytes(DLGTEMPLATE_HEADER_SIZE + items.size() * DLGTITEM_SIZE);
    put16(bytes, 2, tpl.type);
    put16(bytes, 4, tpl.codepage);
    put16(bytes, 6, DLGTEMPLATE_HEADER_SIZE);
    put16(bytes, 8, tpl.status);
    put16(bytes, 10, tpl.focus_item);
    put16(bytes, 12, 0);

    for (std::size_t i = 0; i < items.size(); ++i) {
        const DialogItem& it = *items[i];
        const std::size_t rec = DLGTEMPLATE_HEADER_SIZE + i * DLGTITEM_SIZE;
        USHORT cch_class = 0;
        // This field has two meanings: with a zero class length it is the class number, otherwise
        // the offset of the class name. decode_dialog tells them apart by the length.
        USHORT off_class = it.class_number;
        if (it.class_number == 0) {
            if (it.class_name.empty()) {
                error = "an item has no class";
                return false;
            }
            if (it.class_name.size() > kMaxTemplateText ||
                it.class_name.find('\0') != std::string::npos) {
                error = "class name too long or not a text: \"" + it.class_name + "\"";
                return false;
            }
            cch_class = static_cast<USHORT>(it.class_name.size());
            off_class = static_cast<USHORT>(append_string(bytes, it.class_name));
        }
        // An empty text still gets a NUL of its own, with a recorded length of 0.
        std::size_t off_text = bytes.size();
        std::size_t cch_text = 0;
        if (it.text_resource) {
            // A text resource is the marker 0xFF and the id, low byte first, without a NUL: id
            // 0x0102 gives FF 02 01.
            bytes.push_back(0xFF);
            bytes.push_back(static_cast<unsigned char>(*it.text_resource & 0xFF));
            bytes.push_back(static_cast<unsigned char>(*it.text_resource >> 8));
            cch_text = 3;
        } else {
            if (it.text.size() > kMaxTemplateText) {
                error = "text too long (" + std::to_string(it.text.size()) + " bytes, at most " +
                        std::to_string(kMaxTemplateText) + ")";
                return false;
            }
            // A leading 0xFF would be decoded as a text resource, and read_string refuses an inner
            // NUL.
            if (it.text.find('\0') != std::string::npos ||
                (!it.text.empty() && static_cast<unsigned char>(it.text[0]) == 0xFF)) {
                error = "text holds a NUL or begins with byte 0xFF";
                return false;
            }
            off_text = append_string(bytes, it.text);
            cch_text = it.text.size();
        }
        std::size_t off_ctl = DLG_NOOFFSET;
        if (!it.control_data.empty()) {
            const std::size_t n = it.control_data.size();
            // A frame's data is exactly 4 bytes. For other classes the data begins with its own
            // total length, low byte first, so a 10-byte block must start with 0A 00.
            const bool sized = it.class_number == WCN_FRAME
                                   ? n == 4
                                   : n >= 2 && (it.control_data[0] | (it.control_data[1] << 8)) ==
                                                   static_cast<int>(n);
            if (!sized) {
                error = "control data of the wrong size";
                return false;
            }
            off_ctl = bytes.size();
            bytes.insert(bytes.end(), it.control_data.begin(), it.control_data.end());
        }
        // Must come before the record is written. An offset beyond 16 bits, including a class
        // offset already narrowed above, implies a buffer over the limit, so it is refused here.
        if (bytes.size() > kMaxTemplateSize) {
            error = "template larger than 65535 bytes";
            return false;
        }
        put16(bytes, rec + 0, it.status);
        put16(bytes, rec + 2, static_cast<unsigned>(it.children.size()));
        put16(bytes, rec + 4, cch_class);
        put16(bytes, rec + 6, off_class);
        put16(bytes, rec + 8, static_cast<unsigned>(cch_text));
        put16(bytes, rec + 10, static_cast<unsigned>(off_text));
        put32(bytes, rec + 12, it.style);
        put16(bytes, rec + 16, static_cast<USHORT>(it.x));
        put16(bytes, rec + 18, static_cast<USHORT>(it.y));
        put16(bytes, rec + 20, static_cast<USHORT>(it.cx));
        put16(bytes, rec + 22, static_cast<USHORT>(it.cy));
        put16(bytes, rec + 24, it.id);
        // Presentation parameters are not encoded; each item is marked as having none.
        put16(bytes, rec + 26, DLG_NOOFFSET);
        put16(bytes, rec + 28, static_cast<unsigned>(off_ctl));
    }
    // The total is known only now that all strings and control data are in place.
    put16(bytes, 0, static_cast<unsigned>(bytes.size()));
    out = std::move(bytes);
    return true;
}

// Answers std::nullopt at the first fault, with the reason in error if that is not null. Offsets
// are checked before the bytes behind them are read.
std::optional<DecodedDialog> decode_dialog(std::span<const unsigned char> bytes,
                                           std::string* error) {
    auto none = [&](std::string reason) -> std::optional<DecodedDialog> {
        fail(error, std::move(reason));
        return std::nullopt;
    };
    if (bytes.size() < DLGTEMPLATE_HEADER_SIZE)
        return none("shorter than the header");
    DecodedDialog d;
    d.cbTemplate = get16(bytes, 0);
    if (d.cbTemplate < DLGTEMPLATE_HEADER_SIZE || d.cbTemplate > bytes.size())
        return none("cbTemplate outside the resource");
    // The resource may be longer than its template. From here on checks use the template's own
    // size, so trailing bytes cannot be reached.
    const auto b = bytes.first(d.cbTemplate);
    d.type = get16(b, 2);
    d.codepage = get16(b, 4);
    d.offadlgti = get16(b, 6);
    d.status = get16(b, 8);
    d.focus_item = get16(b, 10);
    d.coffPresParams = get16(b, 12);
    if (d.type != 0)
        return none("unknown template type " + std::to_string(d.type));
    // A table that starts later than the header's end is accepted, and reading begins at the given
    // offset.
    if (d.offadlgti < DLGTEMPLATE_HEADER_SIZE)
        return none("items overlap the header");

    // Items follow one another in pre-order; each item's cChildren says how
    // many direct children come after it.
    std::vector<std::pair<int, unsigned>> open;  // item index, children still to come
    std::size_t pos = d.offadlgti;
    // The body runs once for the root, which no child count announces, and then for as long as
    // some item still awaits children.
    do {
        if (pos + DLGTITEM_SIZE > b.size())
            return none("items run past the end");
        DecodedItem di;
        if (!open.empty()) {
            di.parent = open.back().first;
            // An entry leaves the stack as its last child is claimed, before that child adds its
            // own. With root 0 holding 1 and 3, and 1 holding 2, item 2 uses up entry 1, so item 3
            // finds 0 on top again.
            if (--open.back().second == 0)
                open.pop_back();
        }
        DialogItem& it = di.item;
        it.status = get16(b, pos + 0);
        const USHORT children = get16(b, pos + 2);
        const USHORT cch_class = get16(b, pos + 4);
        const USHORT off_class = get16(b, pos + 6);
        const USHORT cch_text = get16(b, pos + 8);
        const USHORT off_text = get16(b, pos + 10);
        it.style = get32(b, pos + 12);
        // Positions and sizes are signed: the stored 0xFFF6 comes back as -10.
        it.x = static_cast<SHORT>(get16(b, pos + 16));
        it.y = static_cast<SHORT>(get16(b, pos + 18));
        it.cx = static_cast<SHORT>(get16(b, pos + 20));
        it.cy = static_cast<SHORT>(get16(b, pos + 22));
        it.id = get16(b, pos + 24);
        di.offPresParams = get16(b, pos + 26);
        di.offCtlData = get16(b, pos + 28);
        const std::string where = "item " + std::to_string(d.items.size()) + ": ";

        if (cch_class != 0) {
            auto name = read_string(b, off_class, cch_class);
            if (!name)
                return none(where + "class name outside the template");
            it.class_name = std::move(*name);
        } else if (off_class == 0) {
            return none(where + "no class");
        } else {
            it.class_number = off_class;
        }

        if (cch_text == 0) {
            // an empty text: nothing to read, wherever offText points
        } else if (off_text < b.size() && b[off_text] == 0xFF) {
            // The marker is inside the template by now, so the subtraction cannot wrap; the two id
            // bytes must fit as well.
            if (b.size() - off_text < 3)
                return none(where + "resource text outside the template");
            it.text_resource = get16(b, off_text + 1u);
        } else {
            auto text = read_string(b, off_text, cch_text);
            if (!text)
                return none(where + "text outside the template or not terminated");
            it.text = std::move(*text);
        }

        // Only the starting offset is checked; the parameters themselves are not read.
        if (di.offPresParams != DLG_NOOFFSET && di.offPresParams >= b.size())
            return none(where + "presentation parameters outside the template");

        if (di.offCtlData != DLG_NOOFFSET) {
            const std::size_t off = di.offCtlData;
            std::size_t n = 4;
            if (it.class_number != WCN_FRAME) {
                // The length prefix must lie inside the template before it can be read. It counts
                // its own two bytes, so a value below 2 is refused.
                if (off + 2 > b.size())
                    return none(where + "control data outside the template");
                n = get16(b, off);
                if (n < 2)
                    return none(where + "control data with a bad length");
            }
            if (off + n > b.size())
                return none(where + "control data outside the template");
            it.control_data.assign(b.begin() + static_cast<std::ptrdiff_t>(off),
                                   b.begin() + static_cast<std::ptrdiff_t>(off + n));
        }

        // Taken before the push, so it is this item's own position, which its children will record
        // as their parent.
        const int index = static_cast<int>(d.items.size());
        d.items.push_back(std::move(di));
        if (children != 0)
            open.emplace_back(index, children);
        pos += DLGTITEM_SIZE;
    } while (!open.empty());

    // Has to wait until all items are read, since the focus is an index into that list.
    if (d.focus_item != DLG_NOFOCUS && d.focus_item >= d.items.size())
        return none("focus item " + std::to_string(d.focus_item) + " does not exist");
    return d;
}

// Expects items in decode_dialog's order, each parent before its children. Presentation parameter
// offsets are not carried over, as DialogTemplate gets only the item contents and header values
// set here.
DialogTemplate DecodedDialog::to_template() const {
    DialogTemplate t;
    t.type = type;
    t.codepage = codepage;
    t.status = status;
    t.focus_item = focus_item;
    if (items.empty())
        return t;
    std::vector<DialogItem> tree;
    tree.reserve(items.size());
    for (const DecodedItem& di : items)
        tree.push_back(di.item);
    // Children have higher indices than their parent: attach from the back,
    // then restore each item's child order before it moves into its parent.
    for (std::size_t i = items.size(); i-- > 1;) {
        // Going backwards, an item has received all its children by the time it moves. If 1 and 2
        // belong to the root, 2 is attached first and then 1, and the reversal gives 1, 2 again.
        std::reverse(tree[i].children.begin(), tree[i].children.end());
        tree[static_cast<std::size_t>(items[i].parent)].children.push_back(std::move(tree[i]));
    }
    // The loop stops before item 0, so the root's children are put in order here.
    std::reverse(tree[0].children.begin(), tree[0].children.end());
    t.frame = std::move(tree[0]);
    return t;
}

}  // namespace pm::rc
