/*
 * Edits a single line of UTF-8 text held as bytes, with the cursor, the anchor and the first shown
 * character kept as byte offsets into it. Finding a character's edges rests on next_boundary,
 * which decodes forward; stepping back, cutting and snapping an offset are all checked against it.
 * Edits change the text and then bring the cursor and anchor together, while moves go through
 * move_to, which snaps the offset. Neither scrolls: first_shown catches up with the cursor when
 * asked, so it has to run before cursor_col.
 */
#include "pmwin/controls/entry_model.h"

#include <algorithm>

#include "screen/utf8.h"

namespace pm {

namespace {

// UTF-8 continuation bytes have the top bits 10, so 0x80 to 0xBF match.
bool continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

enum class CharClass { Blank, Word, Sign };

// The class of the character starting at `at`.
CharClass class_at(std::string_view s, std::size_t at) {
    const auto c = static_cast<unsigned char>(s[at]);
    if (c == ' ' || c == '\t')
        return CharClass::Blank;
    // The lead byte is enough to decide: any byte from 0x80 up counts as part of a word, so
    // accented letters do not split one.
    if (c >= 0x80 || c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
        (c >= 'a' && c <= 'z'))
        return CharClass::Word;
    return CharClass::Sign;
}

int count_chars(std::string_view s) {
    int n = 0;
    for (std::size_t at = 0; at < s.size(); at = EntryModel::next_boundary(s, at))
        ++n;
    return n;
}

}  // namespace

EntryModel::EntryModel(WidthFn width) : width_(width ? width : count_chars) {}

int EntryModel::width(std::string_view s) const {
    return width_(s);
}

std::size_t EntryModel::next_boundary(std::string_view s, std::size_t at) {
    // At the end the offset stays put, so Right does nothing there.
    if (at >= s.size())
        return s.size();
    // A character, or the start of one that is broken off: one step.
    return at + decode_utf8(s.substr(at)).bytes;
}

std::size_t EntryModel::prev_boundary(std::string_view s, std::size_t at) {
    if (at == 0)
        return 0;
    at = std::min(at, s.size());
    std::size_t start = at - 1;
    // Steps back over at most four bytes, the longest UTF-8 character, to a possible lead byte.
    while (start > 0 && at - start < 4 && continuation(static_cast<unsigned char>(s[start]))) {
        --start;
    }
    // The guess holds only if decoding from it ends exactly at `at`. For C3 A9 and at 2, start 0
    // decodes to 2 and is the answer; for 'A' A9, start 0 decodes to 1, so the stray byte is a
    // step of its own and the answer is 1.
    return next_boundary(s, start) == at ? start : at - 1;
}

// Keeps whole characters only: "aé" is 3 bytes, and a maximum of 2 gives 1. The loop ends because
// the text is longer than max_bytes here.
std::size_t EntryModel::cut_to(std::string_view s, std::size_t max_bytes) {
    if (s.size() <= max_bytes)
        return s.size();
    std::size_t at = 0;
    for (;;) {
        const std::size_t next = next_boundary(s, at);
        if (next > max_bytes)
            return at;
        at = next;
    }
}

// Walks from the start of the text, so the result agrees with forward decoding even among broken
// bytes; the cost grows with the offset.
std::size_t EntryModel::floor_boundary(std::size_t at) const {
    at = std::min(at, text_.size());
    std::size_t b = 0;
    while (b < at) {
        const std::size_t next = next_boundary(text_, b);
        if (next > at)
            break;
        b = next;
    }
    return b;
}

bool EntryModel::set_text(std::string_view text) {
    const std::string_view kept = text.substr(0, cut_to(text, limit_));
    // Compared before the assignment, which would make the two equal.
    const bool changed = kept != text_;
    text_.assign(kept);
    cursor_ = text_.size();
    anchor_ = cursor_;
    first_ = 0;
    return changed;
}

bool EntryModel::set_limit(std::size_t limit) {
    limit_ = std::min(limit, kMaxLimit);
    if (text_.size() <= limit_)
        return false;
    text_.resize(cut_to(text_, limit_));
    // Offsets past the cut fall back to the new end, itself a boundary; those before it are still
    // valid.
    cursor_ = std::min(cursor_, text_.size());
    anchor_ = std::min(anchor_, text_.size());
    first_ = std::min(first_, cursor_);
    return true;
}

bool EntryModel::erase_selection() {
    if (!has_selection())
        return false;
    const std::size_t start = sel_start();
    text_.erase(start, sel_end() - start);
    // Both offsets are set, since one of them stood at the end of the removed range.
    cursor_ = anchor_ = start;
    return true;
}

bool EntryModel::type(std::string_view ch) {
    if (ch.empty())
        return false;
    // The selection goes in place of the character; without one, overwrite
    // replaces the character at the cursor.
    std::size_t at = cursor_;
    std::size_t replaced = 0;
    if (has_selection()) {
        at = sel_start();
        replaced = sel_end() - at;
    } else if (overwrite_ && cursor_ < text_.size()) {
        replaced = next_boundary(text_, cursor_) - cursor_;
    }
    // Checked before anything is touched, so a refusal leaves text and selection as they were.
    // With 32 bytes and a limit of 32, overwriting "a" with "é" needs 33 and is refused.
    if (text_.size() - replaced + ch.size() > limit_)
        return false;
    text_.replace(at, replaced, ch);
    cursor_ = anchor_ = at + ch.size();
    return true;
}

bool EntryModel::backspace() {
    if (erase_selection())
        return true;
    if (cursor_ == 0)
        return false;
    const std::size_t start = prev_boundary(text_, cursor_);
    text_.erase(start, cursor_ - start);
    cursor_ = anchor_ = start;
    return true;
}

bool EntryModel::del() {
    if (erase_selection())
        return true;
    if (cursor_ >= text_.size())
        return false;
    // No selection is left here, so cursor and anchor are equal and both stay valid as the text
    // after them closes up.
    text_.erase(cursor_, next_boundary(text_, cursor_) - cursor_);
    return true;
}

void EntryModel::left(bool extend) {
    if (has_selection() && !extend) {
        move_to(sel_start());
        return;
    }
    move_to(prev_boundary(text_, cursor_), extend);
}

void EntryModel::right(bool extend) {
    if (has_selection() && !extend) {
        move_to(sel_end());
        return;
    }
    move_to(next_boundary(text_, cursor_), extend);
}

// Looks at the character before the offset: blanks are skipped first, then one run of a single
// class. In "foo bar  " the end, 9, goes to 7 and then to 4.
void EntryModel::word_left(bool extend) {
    std::size_t at = cursor_;
    while (at > 0 && class_at(text_, prev_boundary(text_, at)) == CharClass::Blank)
        at = prev_boundary(text_, at);
    // Without this check an empty text would be read at offset 0.
    if (at > 0) {
        const CharClass c = class_at(text_, prev_boundary(text_, at));
        while (at > 0 && class_at(text_, prev_boundary(text_, at)) == c)
            at = prev_boundary(text_, at);
    }
    move_to(at, extend);
}

// Leaves the run under the cursor, then the blanks after it. In "foo, bar" the stops from 0 are 3,
// at the comma, and then 5.
void EntryModel::word_right(bool extend) {
    std::size_t at = cursor_;
    if (at < text_.size()) {
        const CharClass c = class_at(text_, at);
        if (c != CharClass::Blank) {
            while (at < text_.size() && class_at(text_, at) == c)
                at = next_boundary(text_, at);
        }
    }
    while (at < text_.size() && class_at(text_, at) == CharClass::Blank)
        at = next_boundary(text_, at);
    move_to(at, extend);
}

void EntryModel::move_to(std::size_t at, bool extend) {
    cursor_ = floor_boundary(at);
    if (!extend)
        anchor_ = cursor_;
}

void EntryModel::select(std::size_t anchor, std::size_t cursor) {
    anchor_ = floor_boundary(anchor);
    cursor_ = floor_boundary(cursor);
}

void EntryModel::select_word(std::size_t at) {
    if (text_.empty()) {
        select(0, 0);
        return;
    }
    at = floor_boundary(at);
    // The end has no character to classify, so the last one is taken; the text is not empty here.
    if (at >= text_.size())
        at = prev_boundary(text_, text_.size());
    const CharClass c = class_at(text_, at);
    std::size_t start = at;
    while (start > 0 && class_at(text_, prev_boundary(text_, start)) == c)
        start = prev_boundary(text_, start);
    std::size_t end = next_boundary(text_, at);
    while (end < text_.size() && class_at(text_, end) == c)
        end = next_boundary(text_, end);
    select(start, end);
}

std::size_t EntryModel::first_shown(int cols) {
    // A cursor left of the view becomes the first character shown; this also keeps the subtraction
    // below from wrapping.
    first_ = std::min(first_, cursor_);
    if (cols <= 1) {
        first_ = cursor_;
        return first_;
    }
    const std::string_view s = text_;
    // The cursor needs a cell of its own: the text before it gets cols - 1.
    if (width(s.substr(first_, cursor_ - first_)) <= cols - 1)
        return first_;
    // The cursor is beyond the right edge: going back from it, take as many whole characters as
    // fit. With ten one-cell characters, the cursor at 10 and 5 columns, the view starts at 6 and
    // the cursor sits in column 4.
    std::size_t start = cursor_;
    int used = 0;
    while (start > 0) {
        const std::size_t prev = prev_boundary(s, start);
        const int w = width(s.substr(prev, start - prev));
        if (used + w > cols - 1)
            break;
        used += w;
        start = prev;
    }
    first_ = start;
    return first_;
}

// Needs first_ at or before the cursor, which first_shown ensures; a later move or edit can break
// that until it runs again.
int EntryModel::cursor_col() const {
    return width(std::string_view(text_).substr(first_, cursor_ - first_));
}

}  // namespace pm
