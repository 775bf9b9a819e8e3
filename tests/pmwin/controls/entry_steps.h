// Editing steps for the entry field's model, written as text so that a table
// of cases reads as the keys a user presses.
#pragma once

#include <string>

#include "pmwin/controls/entry_model.h"

namespace pm::test {

// One step: a move ("<left>", "<S-left>" extends, "<C-left>" by word,
// "<CS-left>" both; likewise right, home, end), an edit ("<bs>", "<del>",
// "<ins>"), "<all>", "<word N>" (double click at byte N), "<at N>" (click),
// "<drag N>" (drag to N), "<sel A B>", or text to type.
inline void apply(EntryModel& m, const std::string& step) {
    const bool s = step.rfind("<S-", 0) == 0 || step.rfind("<CS-", 0) == 0;
    const bool c = step.rfind("<C-", 0) == 0 || step.rfind("<CS-", 0) == 0;
    const std::size_t dash = step.find('-');
    const std::string key =
        step[0] != '<' ? "" : step.substr(dash == std::string::npos ? 1 : dash + 1);
    auto num = [&](std::size_t from) { return std::stoul(step.substr(from)); };
    if (key == "left>")
        c ? m.word_left(s) : m.left(s);
    else if (key == "right>")
        c ? m.word_right(s) : m.right(s);
    else if (key == "home>")
        m.home(s);
    else if (key == "end>")
        m.end(s);
    else if (step == "<bs>")
        m.backspace();
    else if (step == "<del>")
        m.del();
    else if (step == "<ins>")
        m.toggle_overwrite();
    else if (step == "<all>")
        m.select_all();
    else if (step.rfind("<word ", 0) == 0)
        m.select_word(num(6));
    else if (step.rfind("<at ", 0) == 0)
        m.move_to(num(4));
    else if (step.rfind("<drag ", 0) == 0)
        m.move_to(num(6), true);
    else if (step.rfind("<sel ", 0) == 0)
        m.select(num(5), num(step.find(' ', 5) + 1));
    else
        m.type(step);
}

}  // namespace pm::test
