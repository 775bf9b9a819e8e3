#include "usage/usage_render.h"

#include <cstdio>
#include <vector>

namespace pm::usage {

namespace {

// Display width of UTF-8 text: one column per character.
std::size_t width_of(std::string_view s) {
    std::size_t n = 0;
    for (char c : s) {
        // A continuation byte has the top bits 10 and is not counted, so the two bytes C3 A9 make
        // one column.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++n;
    }
    return n;
}

// The words are views into s, which must outlive them. Runs of blanks give no empty words, and
// only a blank separates: a newline would stay inside a word.
std::vector<std::string_view> words_of(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t pos = 0;
    while (pos < s.size()) {
        const std::size_t start = s.find_first_not_of(' ', pos);
        if (start == std::string_view::npos)
            break;
        const std::size_t end = s.find(' ', start);
        // For the last word end is npos; the length is then far too large, and substr cuts it at
        // the end of s.
        out.push_back(s.substr(start, end - start));
        pos = end == std::string_view::npos ? s.size() : end;
    }
    return out;
}

// Wraps text into lines of at most width columns, the first one starting
// after `first` (already written, first_width columns), the others indented
// by indent columns. A word longer than the room stands alone on its line.
std::string wrap(std::string first, std::size_t first_width, std::string_view text,
                 std::size_t indent, std::size_t width) {
    std::string out = std::move(first);
    std::size_t col = first_width;
    // Tells whether a word of this text stands on the line yet, whatever `first` or the indent put
    // there. The first word therefore gets no blank before it and is never moved down, which would
    // leave an empty line.
    bool line_empty = true;
    for (const std::string_view w : words_of(text)) {
        const std::size_t ww = width_of(w);
        // The 1 is the blank before the word. At column 70 of 79 a word of 8 columns still fits
        // (70 + 1 + 8 = 79), one of 9 starts a new line.
        if (!line_empty && col + 1 + ww > width) {
            out += '\n';
            out.append(indent, ' ');
            col = indent;
            line_empty = true;
        }
        if (!line_empty) {
            out += ' ';
            ++col;
        }
        out += w;
        col += ww;
        line_empty = false;
    }
    out += '\n';
    return out;
}

// Changes an ASCII letter only, so a text that starts with a multi-byte character stays intact.
std::string capitalised(std::string s) {
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z')
        s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return s;
}

struct ListTitle {
    std::string_view section;
    std::string_view help;         // the help text's heading
    std::string_view readme_term;  // the README table's first column
    bool literal_terms;            // terms are names typed as they are
};

// help_text prints the lists in this order.
constexpr ListTitle kLists[] = {
    {"options", "Options:", "Option", true},
    {"keys", "Keys:", "Key", false},
    {"mouse", "Mouse:", "Mouse", false},
    {"environment", "Settings (environment variables):", "Setting", true},
};

const ListTitle& list_title(std::string_view section) {
    for (const ListTitle& t : kLists) {
        if (t.section == section)
            return t;
    }
    return kLists[0];
}

// Appends one character of UTF-8 text at s[i] as a roff escape; answers its length.
std::size_t append_roff_char(std::string& out, std::string_view s, std::size_t i, bool literal) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        // A bare backslash would start a roff escape, and a bare dash may be set as a hyphen; in a
        // literal it has to come out as the minus sign a user types.
        if (c == '\\')
            out += "\\e";
        else if (c == '-' && literal)
            out += "\\-";
        else
            out += static_cast<char>(c);
        return 1;
    }
    // The lead byte gives the length, and the shifted mask keeps its payload bits: 0x1F, 0x0F or
    // 0x07 for 2, 3 or 4 bytes. C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9, written as \[u00E9].
    const std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    char32_t cp = c & (0x7F >> len);
    // A sequence cut off by the end of s is decoded from the bytes there are. The length returned
    // may then pass the end, so callers must loop on i < size.
    for (std::size_t k = 1; k < len && i + k < s.size(); ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    char buf[16];
    std::snprintf(buf, sizeof buf, "\\[u%04X]", static_cast<unsigned>(cp));
    out += buf;
    return len;
}

std::string roff_terms(std::string_view term) {
    std::string out;
    // Each name is bold by itself and the commas between stay roman: "-h, --help" becomes
    // \fB\-h\fR, \fB\-\-help\fR.
    for (const std::string_view t : split_terms(term)) {
        if (!out.empty())
            out += ", ";
        out += "\\fB";
        for (std::size_t i = 0; i < t.size();)
            i += append_roff_char(out, t, i, true);
        out += "\\fR";
    }
    return out;
}

std::string roff_list(const Section& s) {
    std::string out;
    for (const Entry& e : s.entries) {
        // The newline goes between entries, since .TP must begin a line; the list itself ends
        // without one.
        if (!out.empty())
            out += '\n';
        out += ".TP\n" + roff_terms(e.term) + "\n" + roff_text(e.text);
    }
    return out;
}

std::string markdown_cell(std::string_view s) {
    std::string out;
    for (char c : s) {
        // A bare bar would end the table cell, even between backticks.
        if (c == '|')
            out += '\\';
        out += c;
    }
    return out;
}

bool is_name_char(char c) {
    return (c >= 'A' && c <= 'Z') || c == '_';
}

}  // namespace

std::string help_text(const Document& doc) {
    std::string out = "Usage: trovik [";
    bool first = true;
    for (const Entry& e : doc.section("options").entries) {
        // Names of one entry are alternatives here just like separate entries: "-h, --help" gives
        // "-h | --help".
        for (const std::string_view t : split_terms(e.term)) {
            out += first ? "" : " | ";
            out += t;
            first = false;
        }
    }
    out += "]\n";
    // Needs at least one entry in the summary section.
    out += wrap({}, 0, capitalised(plain(doc.section("summary").entries[0].text)) + ".", 0,
                kHelpWidth);
    for (const Entry& e : doc.section("description").entries)
        out += "\n" + wrap({}, 0, plain(e.text), 0, kHelpWidth);
    for (const ListTitle& t : kLists) {
        out += "\n";
        out += t.help;
        out += '\n';
        for (const Entry& e : doc.section(t.section).entries) {
            std::string head = "  " + e.term;
            const std::size_t head_width = width_of(head);
            // Two blanks at least must part term and text. With the indent of 2, a term of up to
            // 20 columns shares the line (2 + 20 + 2 = 24); a longer one stands alone and its text
            // starts on the next line.
            if (head_width + 2 <= kHelpTermColumn) {
                head.append(kHelpTermColumn - head_width, ' ');
            } else {
                head += '\n';
                head.append(kHelpTermColumn, ' ');
            }
            // Either branch leaves the head at kHelpTermColumn, so that is the right starting
            // column for both.
            out +=
                wrap(std::move(head), kHelpTermColumn, plain(e.text), kHelpTermColumn, kHelpWidth);
        }
    }
    return out;
}

std::string version_text(std::string_view version) {
    return "trovik " + std::string(version) + "\n";
}

std::string roff_text(std::string_view marked, bool at_line_start) {
    std::string out;
    // Roff would read such a line as a request and drop it from the text; \& prints nothing but
    // moves the character off the line's start.
    if (at_line_start && !marked.empty() && (marked[0] == '.' || marked[0] == '\''))
        out += "\\&";
    bool literal = false;
    for (std::size_t i = 0; i < marked.size();) {
        if (marked[i] == '`') {
            out += literal ? "\\fR" : "\\fB";
            literal = !literal;
            ++i;
            continue;
        }
        i += append_roff_char(out, marked, i, literal);
    }
    // Closes an unpaired mark, or the bold would run on into the text that follows.
    if (literal)
        out += "\\fR";
    return out;
}

std::map<std::string, std::string> man_blocks(const Document& doc) {
    std::map<std::string, std::string> blocks;
    blocks["SUMMARY"] = roff_text(doc.section("summary").entries[0].text, false);
    std::string synopsis = ".B trovik\n[";
    bool first = true;
    for (const Entry& e : doc.section("options").entries) {
        for (const std::string_view t : split_terms(e.term)) {
            synopsis += first ? "" : " | ";
            synopsis += roff_terms(t);
            first = false;
        }
    }
    blocks["SYNOPSIS"] = synopsis + "]";
    std::string description;
    for (const Entry& e : doc.section("description").entries) {
        if (!description.empty())
            description += "\n.PP\n";
        description += roff_text(e.text);
    }
    blocks["DESCRIPTION"] = description;
    blocks["OPTIONS"] = roff_list(doc.section("options"));
    blocks["KEYS"] = roff_list(doc.section("keys"));
    blocks["MOUSE"] = roff_list(doc.section("mouse"));
    blocks["ENVIRONMENT"] = roff_list(doc.section("environment"));
    return blocks;
}

std::string fill_template(std::string_view tmpl, const std::map<std::string, std::string>& values,
                          std::optional<TemplateFault>& fault) {
    fault.reset();
    std::string out;
    int line = 1;
    for (std::size_t i = 0; i < tmpl.size();) {
        const char c = tmpl[i];
        if (c == '@') {
            std::size_t j = i + 1;
            while (j < tmpl.size() && is_name_char(tmpl[j]))
                ++j;
            // Only a non-empty name closed by a second @ counts. In "me@host" or "@@" the @ is
            // copied as plain text.
            if (j > i + 1 && j < tmpl.size() && tmpl[j] == '@') {
                const std::string name(tmpl.substr(i + 1, j - i - 1));
                const auto it = values.find(name);
                if (it == values.end()) {
                    // The result is empty on a fault, but also for an empty template, so the
                    // caller must look at fault.
                    fault = TemplateFault{line, name};
                    return {};
                }
                // The value is copied without being scanned, so an @ in it is never expanded, and
                // its newlines don't count towards line.
                out += it->second;
                i = j + 1;
                continue;
            }
        }
        if (c == '\n')
            ++line;
        out += c;
        ++i;
    }
    return out;
}

std::string readme_table(const Document& doc, std::string_view section) {
    const ListTitle& t = list_title(section);
    std::string out = "| " + std::string(t.readme_term) + " | What it does |\n|---|---|\n";
    for (const Entry& e : doc.section(section).entries) {
        std::string term;
        for (const std::string_view name : split_terms(e.term)) {
            if (!term.empty())
                term += ", ";
            term += t.literal_terms ? "`" + std::string(name) + "`" : std::string(name);
        }
        out += "| " + markdown_cell(term) + " | " + markdown_cell(e.text) + " |\n";
    }
    return out;
}

std::optional<std::string> update_readme(std::string_view readme, const Document& doc,
                                         std::string& missing) {
    std::string out;
    std::vector<bool> seen(std::size(kReadmeBlocks), false);
    // While this is not empty, lines are dropped up to the end mark, which is kept; begin marks
    // among them are not noticed.
    std::string skipping_to;  // the end mark of the block being replaced
    std::size_t pos = 0;
    while (pos < readme.size()) {
        std::size_t end = readme.find('\n', pos);
        // The line keeps its newline, so text outside the blocks is copied byte for byte.
        end = end == std::string_view::npos ? readme.size() : end + 1;
        const std::string_view line = readme.substr(pos, end - pos);
        pos = end;
        if (!skipping_to.empty()) {
            if (line.substr(0, skipping_to.size()) == skipping_to) {
                out += line;
                skipping_to.clear();
            }
            continue;
        }
        out += line;
        for (std::size_t b = 0; b < std::size(kReadmeBlocks); ++b) {
            const std::string begin = "<!-- begin " + std::string(kReadmeBlocks[b]);
            // A blank, a colon or the end of the text must follow the name, so that a longer name
            // with the same start does not match.
            if (line.substr(0, begin.size()) == begin &&
                (line.size() == begin.size() || line[begin.size()] == ' ' ||
                 line[begin.size()] == ':')) {
                if (seen[b]) {
                    missing = std::string(kReadmeBlocks[b]) + " (given twice)";
                    return std::nullopt;
                }
                seen[b] = true;
                if (line.back() != '\n')
                    out += '\n';
                out += readme_table(doc, kReadmeBlocks[b]);
                skipping_to = "<!-- end " + std::string(kReadmeBlocks[b]) + " -->";
            }
        }
    }
    // The end mark never came and everything after the begin mark was dropped, so no result is
    // given.
    if (!skipping_to.empty()) {
        missing = skipping_to;
        return std::nullopt;
    }
    for (std::size_t b = 0; b < std::size(kReadmeBlocks); ++b) {
        if (!seen[b]) {
            missing = "<!-- begin " + std::string(kReadmeBlocks[b]) + " -->";
            return std::nullopt;
        }
    }
    return out;
}

std::string cpp_literal(std::string_view text) {
    // The loop opens a quote only when a character comes, so empty text needs its own case.
    if (text.empty())
        return "\"\"";
    std::string out;
    bool open = false;
    for (char ch : text) {
        // Opening late keeps a final newline from adding an empty literal. The text a, newline, b
        // becomes "a\n" and "b" on two lines, which the compiler joins.
        if (!open) {
            if (!out.empty())
                out += "\n    ";
            out += '"';
            open = true;
        }
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '\n') {
            out += "\\n\"";
            open = false;
        } else if (c == '\\' || c == '"') {
            out += '\\';
            out += ch;
        } else if (c < 0x20 || c >= 0x7F) {
            char buf[8];
            // An octal escape ends after three digits, so a digit that follows in the text is not
            // drawn into it, as it would be with a hex escape. A tab becomes \011.
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        } else {
            out += ch;
        }
    }
    if (open)
        out += '"';
    return out;
}

}  // namespace pm::usage
