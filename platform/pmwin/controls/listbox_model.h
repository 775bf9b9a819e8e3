// The list box's items and selection, apart from any window: an ordered
// sequence of texts addressed by 16-bit index, each with a selected flag and
// a handle, plus the cursor item and the top item of the view.
//
// Texts live back to back in one byte pool; an item is a 16-byte record that
// names its slice of the pool. Appending is amortised constant time; a
// replaced or deleted text leaves a hole that is reclaimed once holes make up
// half of the pool.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <os2.h>

namespace pm {

class ListModel {
  public:
    // The most items a list holds; the next insertion answers LIT_MEMERROR.
    static constexpr int kMaxItems = 32767;
    // The longest item text accepted; a longer one answers LIT_ERROR.
    static constexpr std::size_t kMaxText = 32767;

    explicit ListModel(bool multiple = false) : multiple_(multiple) {}

    bool multiple() const { return multiple_; }
    int count() const { return static_cast<int>(items_.size()); }
    bool valid(int index) const { return index >= 0 && index < count(); }

    // Inserts at an index (0..count), at LIT_END, or sorted with
    // LIT_SORTASCENDING / LIT_SORTDESCENDING (after equal texts). Answers the
    // new item's index, or LIT_MEMERROR / LIT_ERROR with nothing changed.
    int insert(int where, std::string_view text);
    // Makes the nth insertion attempt from now (1 = the next) answer `answer`
    // and change nothing. nth <= 0 cancels a pending failure.
    void fail_insert(int nth, int answer);

    // Removes an item; answers the number of items left, or LIT_ERROR.
    int erase(int index);
    void clear();

    std::string_view text(int index) const;
    bool set_text(int index, std::string_view text);
    // Copies at most size - 1 bytes and a NUL (nothing when size is 0);
    // answers the bytes copied. An index that does not exist copies "".
    int copy_text(int index, char* buf, std::size_t size) const;

    ULONG handle(int index) const { return valid(index) ? items_[index].handle : 0; }
    bool set_handle(int index, ULONG h);

    bool selected(int index) const { return valid(index) && items_[index].selected; }
    int selected_count() const { return selected_count_; }
    // Selects or deselects an item; a single-selection list deselects the
    // others when one is selected. index LIT_NONE with select false
    // deselects all. Answers whether the selection changed; `ok` tells
    // whether the index was acceptable.
    bool select(int index, bool select, bool* ok = nullptr);
    bool deselect_all();
    // The lowest selected index greater than `after` (LIT_FIRST: from the
    // start), or LIT_NONE.
    int next_selected(int after) const;

    // LM_SEARCHSTRING: options LSS_*, search begins after `start` (LIT_FIRST:
    // at item 0) and wraps round. Answers the index found or LIT_NONE.
    int search(USHORT options, int start, std::string_view needle) const;

    // The view: how many rows it shows, the top item and the cursor item.
    void set_rows(int rows);
    int rows() const { return rows_; }
    int top() const { return top_; }
    bool set_top(int index);
    // Scrolls by `delta` items, clamped; answers whether the top moved.
    bool scroll(int delta);
    // Scrolls the least needed to bring an item into view.
    void show(int index);
    int cursor() const { return cursor_; }
    // Moves the cursor (clamped) and scrolls it into view. A single-selection
    // list selects the cursor item. Answers whether the selection changed.
    bool move_cursor(int index);

    // First item after the cursor (wrapping) whose text, leading blanks
    // skipped, starts with the letter, ASCII case ignored; LIT_NONE when
    // there is none.
    int find_letter(char letter) const;

    // Bytes held by the store (pool and records, allocated capacity).
    std::size_t memory_bytes() const;

  private:
    struct Item {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
        ULONG handle = 0;
        bool selected = false;
    };
    static_assert(sizeof(Item) <= 16, "an item record should stay small");

    std::string_view slice(const Item& it) const { return {pool_.data() + it.offset, it.length}; }
    Item store(std::string_view text);
    void drop(const Item& it);
    void compact_if_sparse();
    int sorted_position(std::string_view text, bool ascending) const;
    void clamp_view();

    bool multiple_;
    std::vector<Item> items_;
    std::string pool_;
    std::size_t holes_ = 0;  // bytes of pool_ no item refers to
    int selected_count_ = 0;
    int rows_ = 1;
    int top_ = 0;
    int cursor_ = -1;
    int fail_countdown_ = 0;
    int fail_answer_ = LIT_ERROR;
};

}  // namespace pm
