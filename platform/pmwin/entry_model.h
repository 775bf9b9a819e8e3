// The entry field's text and editing, apart from any window: a UTF-8 text of
// at most `limit` bytes, a cursor on a character boundary, insert or
// overwrite mode, and the first character shown when the text is wider than
// the field.
#pragma once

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

    // Each of these answers whether the text changed.
    // Replaces the text, cut at a character boundary to the limit; the
    // cursor goes to the end.
    bool set_text(std::string_view text);
    // Sets the limit (at most kMaxLimit); a longer text is cut to it.
    bool set_limit(std::size_t limit);
    // Types one character (its UTF-8 bytes) at the cursor, inserting or
    // overwriting; refused when the text would exceed the limit.
    bool type(std::string_view utf8_char);
    bool backspace();
    bool del();

    void left();
    void right();
    void home() { cursor_ = 0; }
    void end() { cursor_ = text_.size(); }
    void toggle_overwrite() { overwrite_ = !overwrite_; }
    void set_overwrite(bool on) { overwrite_ = on; }

    // Scrolls so that the cursor shows in a field `cols` cells wide and
    // answers the byte offset of the first character shown.
    std::size_t first_shown(int cols);
    // The cursor's cell within the field after first_shown(cols).
    int cursor_col() const;

    // The next and previous character boundaries of a UTF-8 text. Bytes
    // that do not form a character count as one character each.
    static std::size_t next_boundary(std::string_view s, std::size_t at);
    static std::size_t prev_boundary(std::string_view s, std::size_t at);

  private:
    static std::size_t cut_to(std::string_view s, std::size_t max_bytes);
    int width(std::string_view s) const;

    WidthFn width_;
    std::string text_;
    std::size_t limit_ = kDefaultLimit;
    std::size_t cursor_ = 0;
    std::size_t first_ = 0;
    bool overwrite_ = false;
};

}  // namespace pm
