/*
 * Keeps a list's records in step with the byte pool that holds their texts. Insertion and
 * replacement append to or overwrite the pool, while removal only counts dead bytes until
 * compaction rewrites it. Records hold offsets rather than pointers, so the pool may move, but a
 * view taken from it does not outlive the next change. Methods that change the item count or the
 * row count finish with the view clamped, and the selected count is kept equal to the number of
 * set flags.
 */
#include "pmwin/controls/listbox_model.h"

#include <algorithm>
#include <cstring>

#include "core/ascii.h"

namespace pm {

namespace {

bool equal_chars(char a, char b, bool case_sensitive) {
    return case_sensitive ? a == b : ascii_lower(a) == ascii_lower(b);
}

bool starts_with(std::string_view s, std::string_view prefix, bool cs) {
    if (prefix.size() > s.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (!equal_chars(s[i], prefix[i], cs))
            return false;
    }
    return true;
}

// LSS_SUBSTRING is tested first, so it wins when LSS_PREFIX is also set; with neither, the lengths
// must agree too. An empty needle matches every item in the first two modes, but only an empty
// item in the exact one.
bool matches(std::string_view item, std::string_view needle, USHORT options) {
    const bool cs = (options & LSS_CASESENSITIVE) != 0;
    if (options & LSS_SUBSTRING) {
        if (needle.size() > item.size())
            return false;
        for (std::size_t at = 0; at + needle.size() <= item.size(); ++at) {
            if (starts_with(item.substr(at), needle, cs))
                return true;
        }
        return false;
    }
    if (options & LSS_PREFIX)
        return starts_with(item, needle, cs);
    return item.size() == needle.size() && starts_with(item, needle, cs);
}

}  // namespace

ListModel::Item ListModel::store(std::string_view text) {
    Item it;
    it.offset = static_cast<std::uint32_t>(pool_.size());
    it.length = static_cast<std::uint32_t>(text.size());
    pool_.append(text);
    return it;
}

void ListModel::drop(const Item& it) {
    holes_ += it.length;
}

// Both limits must be reached: with a pool of 10000 bytes, 4999 dead bytes leave it alone and 5000
// trigger the rewrite. The fixed floor spares small pools from being copied over and over.
void ListModel::compact_if_sparse() {
    if (holes_ < 4096 || holes_ * 2 < pool_.size())
        return;
    std::string packed;
    packed.reserve(pool_.size() - holes_);
    for (Item& it : items_) {
        const auto offset = static_cast<std::uint32_t>(packed.size());
        packed.append(slice(it));
        // Changed only after the append, because slice() still needs the old offset to read from
        // the old pool.
        it.offset = offset;
    }
    pool_ = std::move(packed);
    holes_ = 0;
}

// The binary search relies on the items already being in the requested order. Inserting "b"
// ascending into a, b, b, c gives 3. The comparison is by bytes, so case counts here.
int ListModel::sorted_position(std::string_view text, bool ascending) const {
    // After every item that sorts before or equal to the new text.
    auto it = std::partition_point(items_.begin(), items_.end(), [&](const Item& item) {
        const std::string_view s = slice(item);
        return ascending ? s <= text : s >= text;
    });
    return static_cast<int>(it - items_.begin());
}

void ListModel::fail_insert(int nth, int answer) {
    fail_countdown_ = nth > 0 ? nth : 0;
    fail_answer_ = answer;
}

int ListModel::insert(int where, std::string_view text) {
    // Counted before the other checks, so an attempt that would be refused anyway also uses up a
    // step. With nth 3, two attempts run normally and the third fails.
    if (fail_countdown_ > 0 && --fail_countdown_ == 0)
        return fail_answer_;
    if (count() >= kMaxItems)
        return LIT_MEMERROR;
    if (text.size() > kMaxText)
        return LIT_ERROR;
    int index;
    switch (where) {
        case LIT_END:
            index = count();
            break;
        case LIT_SORTASCENDING:
            index = sorted_position(text, true);
            break;
        case LIT_SORTDESCENDING:
            index = sorted_position(text, false);
            break;
        default:
            if (where < 0 || where > count())
                return LIT_ERROR;
            index = where;
    }
    const Item it = store(text);
    items_.insert(items_.begin() + index, it);
    // The first item of an empty list takes the cursor. After that, an insertion at or before the
    // cursor moves it along, so it stays on the same item: cursor 2 and an insertion at 2 give 3.
    if (cursor_ < 0) {
        cursor_ = 0;
    } else if (index <= cursor_ && count() > 1) {
        ++cursor_;
    }
    clamp_view();
    return index;
}

int ListModel::erase(int index) {
    if (!valid(index))
        return LIT_ERROR;
    const Item& it = items_[index];
    if (it.selected)
        --selected_count_;
    // Must come before the erase, which leaves the reference pointing at another item or past the
    // end.
    drop(it);
    items_.erase(items_.begin() + index);
    if (items_.empty()) {
        pool_.clear();
        holes_ = 0;
        cursor_ = -1;
    } else {
        // Erasing the cursor item itself leaves the index alone, so the cursor lands on the
        // following item, or on the new last one after the clamp. The new cursor item is not
        // selected.
        if (index < cursor_)
            --cursor_;
        cursor_ = std::min(cursor_, count() - 1);
        compact_if_sparse();
    }
    clamp_view();
    return count();
}

void ListModel::clear() {
    // Give the memory back: an emptied list may have held thousands of items.
    std::vector<Item>().swap(items_);
    std::string().swap(pool_);
    holes_ = 0;
    selected_count_ = 0;
    top_ = 0;
    cursor_ = -1;
}

std::string_view ListModel::text(int index) const {
    return valid(index) ? slice(items_[index]) : std::string_view{};
}

bool ListModel::set_text(int index, std::string_view text) {
    if (!valid(index) || text.size() > kMaxText)
        return false;
    Item& it = items_[index];
    if (text.size() <= it.length) {
        // Fits where the old text was: overwrite in place.
        std::memmove(pool_.data() + it.offset, text.data(), text.size());
        // The unused tail becomes a hole: replacing 10 bytes with 4 adds 6.
        holes_ += it.length - text.size();
        it.length = static_cast<std::uint32_t>(text.size());
    } else {
        drop(it);
        const Item fresh = store(text);
        it.offset = fresh.offset;
        it.length = fresh.length;
    }
    compact_if_sparse();
    return true;
}

int ListModel::copy_text(int index, char* buf, std::size_t size) const {
    if (!buf || size == 0)
        return 0;
    const std::string_view s = text(index);
    // One byte is kept for the NUL: "hello" into a 4-byte buffer gives "hel" and answers 3.
    const std::size_t n = std::min(s.size(), size - 1);
    if (n)
        std::memcpy(buf, s.data(), n);
    buf[n] = '\0';
    return static_cast<int>(n);
}

bool ListModel::set_handle(int index, ULONG h) {
    if (!valid(index))
        return false;
    items_[index].handle = h;
    return true;
}

bool ListModel::deselect_all() {
    if (selected_count_ == 0)
        return false;
    for (Item& it : items_)
        it.selected = false;
    selected_count_ = 0;
    return true;
}

// In a single-selection list, selecting also moves the cursor, though without scrolling;
// deselecting never moves it. Selecting the sole selected item again answers false.
bool ListModel::select(int index, bool on, bool* ok) {
    if (ok)
        *ok = true;
    if (index == LIT_NONE && !on)
        return deselect_all();
    if (!valid(index)) {
        if (ok)
            *ok = false;
        return false;
    }
    Item& it = items_[index];
    if (!on) {
        if (!it.selected)
            return false;
        it.selected = false;
        --selected_count_;
        return true;
    }
    bool changed = false;
    if (!multiple_) {
        // At most one: drop the others first.
        if (!(it.selected && selected_count_ == 1))
            changed = deselect_all();
        cursor_ = index;
    }
    if (!it.selected) {
        it.selected = true;
        ++selected_count_;
        changed = true;
    }
    return changed;
}

int ListModel::next_selected(int after) const {
    if (selected_count_ == 0)
        return LIT_NONE;
    for (int i = std::max(after + 1, 0); i < count(); ++i) {
        if (items_[i].selected)
            return i;
    }
    return LIT_NONE;
}

// With 5 items and start 3 the order is 4, 0, 1, 2, 3, so the start item is tried last. A start
// that is out of range begins at 0.
int ListModel::search(USHORT options, int start, std::string_view needle) const {
    const int n = count();
    if (n == 0)
        return LIT_NONE;
    // From the item after start, round to start itself.
    const int first = (start == LIT_FIRST || !valid(start)) ? 0 : (start + 1) % n;
    for (int k = 0; k < n; ++k) {
        const int i = (first + k) % n;
        if (matches(slice(items_[i]), needle, options))
            return i;
    }
    return LIT_NONE;
}

void ListModel::set_rows(int rows) {
    // At least one row, so that show() can always fit its item in the view.
    rows_ = std::max(rows, 1);
    clamp_view();
}

// With 10 items and 4 rows the top may be 0 to 6; a list shorter than the view stays at 0.
void ListModel::clamp_view() {
    const int last_top = std::max(count() - rows_, 0);
    top_ = std::clamp(top_, 0, last_top);
}

bool ListModel::set_top(int index) {
    if (!valid(index))
        return false;
    top_ = index;
    clamp_view();
    return true;
}

bool ListModel::scroll(int delta) {
    const int before = top_;
    top_ = before + delta;
    clamp_view();
    return top_ != before;
}

void ListModel::show(int index) {
    if (!valid(index))
        return;
    if (index < top_) {
        top_ = index;
    } else if (index >= top_ + rows_) {
        // Puts the item on the last row: index 7 with 5 rows gives top 3, showing 3 to 7.
        top_ = index - rows_ + 1;
    }
    clamp_view();
}

bool ListModel::move_cursor(int index) {
    if (items_.empty())
        return false;
    cursor_ = std::clamp(index, 0, count() - 1);
    show(cursor_);
    return multiple_ ? false : select(cursor_, true);
}

int ListModel::find_letter(char letter) const {
    const int n = count();
    if (n == 0)
        return LIT_NONE;
    // The cursor item comes last in the round, so repeating a letter steps through its matches,
    // and a lone match finds itself again.
    const int first = cursor_ < 0 ? 0 : (cursor_ + 1) % n;
    for (int k = 0; k < n; ++k) {
        const int i = (first + k) % n;
        // Leading blanks are skipped: an indented item is found by its
        // first visible letter.
        const std::string_view t = text(i);
        const std::size_t at = t.find_first_not_of(' ');
        if (at != std::string_view::npos && ascii_lower(t[at]) == ascii_lower(letter))
            return i;
    }
    return LIT_NONE;
}

std::size_t ListModel::memory_bytes() const {
    return pool_.capacity() + items_.capacity() * sizeof(Item);
}

}  // namespace pm
