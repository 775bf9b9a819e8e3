// The entry field's text and editing, apart from any window: a UTF-8 text of
// at most `limit` bytes, a cursor on a character boundary, a selection from
// an anchor to the cursor, insert or overwrite mode, and the first character
// shown when the text is wider than the field.
//
// Moves take `extend`: with it the anchor stays and the selection grows or
// shrinks (Shift with a key, a mouse drag); without it the selection goes.
// A plain Left or Right with a selection goes to its start or end. Typing,
// Backspace and Del replace the selection when there is one. Words are runs
// of letters and digits (and any non-ASCII character), of other signs, or
// of blanks.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace pm {

class EntryModel {
  public:
    static constexpr std::size_t kDefaultLimit = 32;
    static constexpr std::size_t kMaxLimit = 32767;

    // How many cells a text takes on the screen.
    using WidthFn = int (*)(std::string_view);

    explicit EntryModel(WidthFn width = nullptr);

    const std::string& text() const { return text_; }
    std::size_t limit() const { return limit_; }
    std::size_t cursor() const { return cursor_; }
    bool overwrite() const { return overwrite_; }
    // The selection, in bytes: [sel_start, sel_end), empty when none.
    std::size_t anchor() const { return anchor_; }
    std::size_t sel_start() const { return std::min(anchor_, cursor_); }
    std::size_t sel_end() const { return std::max(anchor_, cursor_); }
    bool has_selection() const { return anchor_ != cursor_; }

    // Each of these answers whether the text changed.
    // Replaces the text, cut at a character boundary to the limit; the
    // cursor goes to the end, the selection goes.
    bool set_text(std::string_view text);
    // Sets the limit (at most kMaxLimit); a longer text is cut to it.
    bool set_limit(std::size_t limit);
    // Types one character (its UTF-8 bytes) at the cursor, inserting or
    // overwriting, or in place of the selection; refused when the text would
    // exceed the limit.
    bool type(std::string_view utf8_char);
    bool backspace();
    bool del();

    void left(bool extend = false);
    void right(bool extend = false);
    void home(bool extend = false) { move_to(0, extend); }
    void end(bool extend = false) { move_to(text_.size(), extend); }
    // To the start of the word before the cursor / of the next word.
    void word_left(bool extend = false);
    void word_right(bool extend = false);
    // To the character boundary at or before `at` (a mouse position).
    void move_to(std::size_t at, bool extend = false);
    // Selects from anchor to cursor (byte offsets, put on character
    // boundaries), the whole text, or the word at a byte offset (the last
    // word for an offset at the end).
    void select(std::size_t anchor, std::size_t cursor);
    void select_all() { select(0, text_.size()); }
    void select_word(std::size_t at);
    void toggle_overwrite() { overwrite_ = !overwrite_; }
    void set_overwrite(bool on) { overwrite_ = on; }

    // Scrolls so that the cursor shows in a field `cols` cells wide and
    // answers the byte offset of the first character shown.
    std::size_t first_shown(int cols);
    // The cursor's cell within the field after first_shown(cols).
    int cursor_col() const;

    // The next and previous character boundaries of a UTF-8 text, as
    // screen/utf8.h decodes it: the start of a character broken off by a
    // byte that cannot go on with it is one step, a stray byte another.
    static std::size_t next_boundary(std::string_view s, std::size_t at);
    static std::size_t prev_boundary(std::string_view s, std::size_t at);

  private:
    static std::size_t cut_to(std::string_view s, std::size_t max_bytes);
    int width(std::string_view s) const;
    // The boundary at or before `at`.
    std::size_t floor_boundary(std::size_t at) const;
    // Removes the selection; answers whether there was one.
    bool erase_selection();

    WidthFn width_;
    std::string text_;
    std::size_t limit_ = kDefaultLimit;
    std::size_t cursor_ = 0;
    std::size_t anchor_ = 0;
    std::size_t first_ = 0;
    bool overwrite_ = false;
};

}  // namespace pm
