/*
 * Decodes a binary dialog template into a flat list of items and refuses it when a part lies
 * outside the given bytes. read_dialog_template checks the header and cuts the view to the
 * declared length, then read_item walks the item records recursively. A record is followed
 * directly by those of its children, and an item is stored before them, so a parent's index is
 * smaller than its children's. One bad record fails the whole template.
 */
#include "pmwin/dlg_template.h"

#include <cstring>

namespace pm {

namespace {

// The number readers do not check bounds, so has() must be asked first.
class Reader {
  public:
    explicit Reader(std::span<const unsigned char> b) : b_(b) {}
    bool has(std::size_t off, std::size_t n) const {
        // Subtracting avoids an overflow in off + n: with 10 bytes, off = 8 and n = 4 compares 4
        // with 2 and fails.
        return off <= b_.size() && n <= b_.size() - off;
    }
    USHORT u16(std::size_t off) const { return static_cast<USHORT>(b_[off] | (b_[off + 1] << 8)); }
    ULONG u32(std::size_t off) const {
        return static_cast<ULONG>(u16(off)) | (static_cast<ULONG>(u16(off + 2)) << 16);
    }
    std::span<const unsigned char> bytes() const { return b_; }

  private:
    std::span<const unsigned char> b_;
};

// Items may nest only so deep; a template cannot name more items than fit.
constexpr int kMaxDepth = 32;

// The whole recursion shares next, the count of records read so far, so the third record lies at
// first + 2 * DLGTITEM_SIZE whatever its depth.
bool read_item(const Reader& r, std::size_t first, std::size_t& next, int parent, int depth,
               DlgSpec& out) {
    if (depth > kMaxDepth)
        return false;
    const std::size_t off = first + next * DLGTITEM_SIZE;
    if (!r.has(off, DLGTITEM_SIZE))
        return false;
    const USHORT children = r.u16(off + 2);
    const USHORT cch_class = r.u16(off + 4);
    const USHORT off_class = r.u16(off + 6);
    const USHORT cch_text = r.u16(off + 8);
    const USHORT off_text = r.u16(off + 10);
    DlgItemSpec it;
    it.style = r.u32(off + 12);
    it.x = static_cast<SHORT>(r.u16(off + 16));
    it.y = static_cast<SHORT>(r.u16(off + 18));
    it.cx = static_cast<SHORT>(r.u16(off + 20));
    it.cy = static_cast<SHORT>(r.u16(off + 22));
    it.id = r.u16(off + 24);
    const USHORT off_ctl = r.u16(off + 28);
    it.parent = parent;

    if (cch_class == 0) {
        // With no name length, the offset field holds the class number itself.
        it.class_number = off_class;
        if (it.class_number == 0)
            return false;
    } else {
        if (!r.has(off_class, cch_class))
            return false;
        it.class_name.assign(reinterpret_cast<const char*>(r.bytes().data() + off_class),
                             cch_class);
        // Cuts the name at its first NUL; a name that starts with one becomes empty and is
        // refused.
        it.class_name.resize(std::strlen(it.class_name.c_str()));
        if (it.class_name.empty())
            return false;
    }
    if (cch_text > 0) {
        if (!r.has(off_text, 1))
            return false;
        // A first byte of 0xFF means that a resource id follows: FF 05 00 becomes "#5".
        if (r.bytes()[off_text] == 0xFF) {
            if (!r.has(off_text, 3))
                return false;
            it.text = "#" + std::to_string(r.u16(off_text + 1));
        } else {
            if (!r.has(off_text, cch_text))
                return false;
            it.text.assign(reinterpret_cast<const char*>(r.bytes().data() + off_text), cch_text);
            it.text.resize(std::strlen(it.text.c_str()));
        }
    }
    if (off_ctl != DLG_NOOFFSET) {
        std::size_t n;
        if (it.class_number == 1) {
            n = 4;
        } else {
            if (!r.has(off_ctl, 2))
                return false;
            // The length counts its own two bytes, so less than 2 cannot be right.
            n = r.u16(off_ctl);
            if (n < 2)
                return false;
        }
        if (!r.has(off_ctl, n))
            return false;
        it.ctl_data.assign(r.bytes().begin() + off_ctl, r.bytes().begin() + off_ctl + n);
    }
    const int self = static_cast<int>(out.items.size());
    out.items.push_back(std::move(it));
    // Must come before the children are read, as the first child is the very next record.
    ++next;
    for (USHORT c = 0; c < children; ++c) {
        if (!read_item(r, first, next, self, depth + 1, out))
            return false;
    }
    return true;
}

}  // namespace

std::optional<DlgSpec> read_dialog_template(std::span<const unsigned char> bytes) {
    Reader r(bytes);
    if (!r.has(0, DLGTEMPLATE_HEADER_SIZE))
        return std::nullopt;
    const USHORT cb = r.u16(0);
    if (cb < DLGTEMPLATE_HEADER_SIZE || cb > bytes.size())
        return std::nullopt;
    // From here on offsets are checked against the declared length, so bytes after the template's
    // end cannot be reached.
    Reader t(bytes.first(cb));
    const USHORT first = t.u16(6);
    // Items may not start inside the header.
    if (first < DLGTEMPLATE_HEADER_SIZE)
        return std::nullopt;
    DlgSpec spec;
    spec.focus_item = t.u16(10);
    std::size_t next = 0;
    if (!read_item(t, first, next, -1, 0, spec))
        return std::nullopt;
    return spec;
}

}  // namespace pm
