/*
 * Turns the usage text into a Document, or into the first fault found and its line. The parser
 * sorts each line into a heading, a term or indented text, and adds it to the last section read
 * and that section's last entry. An entry stays open until a blank line, a new term, a new section
 * or the end of the text, and is checked when it closes. Once all lines are read, the set of
 * sections is checked as a whole. Faults are thrown from wherever they are found and caught in one
 * place, run.
 */
#include "usage/usage_doc.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace pm::usage {

namespace {

struct SectionRule {
    std::string_view name;
    bool terms;  // entries with terms; otherwise paragraphs
};

// Each of these must appear in the text exactly once: section() refuses repeats and finish()
// refuses gaps. The text may give them in another order; the Document has them in this one.
constexpr std::array<SectionRule, 6> kSections{{
    {"summary", false},
    {"description", false},
    {"options", true},
    {"keys", true},
    {"mouse", true},
    {"environment", true},
}};

const SectionRule* rule_of(std::string_view name) {
    for (const SectionRule& r : kSections) {
        if (r.name == name)
            return &r;
    }
    return nullptr;
}

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (is_blank(s.front()) || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (is_blank(s.back()) || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Whether s is well-formed UTF-8 without control characters.
bool clean_utf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7F)
                return false;
            ++i;
            continue;
        }
        int len = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
        // F5 to FF fail the four-byte test above and would otherwise count as three-byte leads.
        if (c >= 0xF5)
            len = 0;
        if (len == 0 || i + len > s.size())
            return false;
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for two, three or four bytes.
        // E2 82 AC starts as 2, becomes 0x82 and ends as 0x20AC.
        char32_t cp = c & (0x7F >> len);
        for (int k = 1; k < len; ++k) {
            const unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // The smallest code point that needs this length; a lower one is an overlong form. E0 80
        // 80 decodes to 0, below 0x800, and is refused.
        const char32_t min = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

// Good for one run: the sections are moved out of found_ at the end. It holds only a view, so the
// text must outlive it.
class Parser {
  public:
    explicit Parser(std::string_view text) : text_(text) {}

    ParseResult run() {
        try {
            read_lines();
            finish();
        } catch (const ParseError& e) {
            return {std::nullopt, e};
        }
        Document doc;
        for (const SectionRule& r : kSections) {
            auto it = std::find_if(found_.begin(), found_.end(),
                                   [&](const Section& s) { return s.name == r.name; });
            // finish() has already made sure that every section is there, so the iterator can be
            // followed without a test.
            doc.sections.push_back(std::move(*it));
        }
        return {std::move(doc), {}};
    }

  private:
    // Reports line_ as it stands, so whoever wants another line named sets it first, as
    // close_entry() and finish() do.
    [[noreturn]] void fail(std::string what) const { throw ParseError{line_, std::move(what)}; }

    void read_lines() {
        std::size_t pos = 0;
        while (pos < text_.size()) {
            const std::size_t end = text_.find('\n', pos);
            // Without a final newline, end is npos and the length is larger than what is left;
            // substr cuts it to the rest, so the last line is still read.
            const std::string_view raw = text_.substr(pos, end - pos);
            ++line_;
            line(raw);
            if (end == std::string_view::npos)
                break;
            pos = end + 1;
        }
    }

    void line(std::string_view raw) {
        // Only a "#" in the first column makes a comment; an indented one is text. A comment does
        // not close the open entry, as a blank line would.
        if (!raw.empty() && raw.front() == '#')
            return;
        const std::string_view body = trim(raw);
        if (body.empty()) {
            close_entry();
            return;
        }
        if (!clean_utf8(body))
            fail("not UTF-8 text, or it holds control characters");
        // Indentation is judged on raw, since body has lost it. Raw cannot be empty here, because
        // body is not.
        if (!is_blank(raw.front())) {
            if (body.front() == '[') {
                section(body);
                return;
            }
            term(body);
            return;
        }
        text(body);
    }

    void section(std::string_view body) {
        close_entry();
        if (body.back() != ']')
            fail("a section line is \"[name]\"");
        const std::string_view name = body.substr(1, body.size() - 2);
        current_rule_ = rule_of(name);
        if (!current_rule_)
            fail("unknown section [" + std::string(name) + "]");
        for (const Section& s : found_) {
            if (s.name == name)
                fail("section [" + std::string(name) + "] given twice");
        }
        found_.push_back(Section{std::string(name), {}});
    }

    void term(std::string_view body) {
        if (!current_rule_)
            fail("text before the first section");
        if (!current_rule_->terms)
            fail("[" + std::string(current_rule_->name) + "] holds indented paragraphs only");
        close_entry();
        // "-h, , --help" splits into "-h", "" and "--help", and is refused for the middle one.
        for (const std::string_view t : split_terms(body)) {
            if (t.empty())
                fail("an empty term in \"" + std::string(body) + "\"");
        }
        for (const Entry& e : found_.back().entries) {
            if (e.term == body)
                fail("\"" + std::string(body) + "\" given twice");
        }
        found_.back().entries.push_back(Entry{std::string(body), {}});
        open_ = true;
        term_line_ = line_;
    }

    void text(std::string_view body) {
        if (!current_rule_)
            fail("text before the first section");
        if (!open_) {
            if (current_rule_->terms)
                fail("a text without its term (an unindented line above it)");
            found_.back().entries.push_back(Entry{});
            open_ = true;
            term_line_ = line_;
        }
        std::string& t = found_.back().entries.back().text;
        // Lines of one entry are joined by a single space, so the source may wrap a paragraph
        // anywhere.
        if (!t.empty())
            t += ' ';
        t += body;
    }

    // Ends the entry being read: its text must be there, its marks paired.
    void close_entry() {
        if (!open_)
            return;
        open_ = false;
        const Entry& e = found_.back().entries.back();
        const int here = line_;
        // A fault here belongs to the line that began the entry, not to the later one that closed
        // it. The current line is put back only when the checks pass; a fault ends the parse
        // anyway.
        line_ = term_line_;
        if (e.text.empty())
            fail("\"" + e.term + "\" has no text (indent it below the term)");
        if (std::count(e.text.begin(), e.text.end(), '`') % 2 != 0)
            fail("a ` without its closing `");
        line_ = here;
    }

    void finish() {
        close_entry();
        line_ = 0;
        for (const SectionRule& r : kSections) {
            auto it = std::find_if(found_.begin(), found_.end(),
                                   [&](const Section& s) { return s.name == r.name; });
            if (it == found_.end())
                fail("no [" + std::string(r.name) + "] section");
            if (it->entries.empty())
                fail("section [" + std::string(r.name) + "] is empty");
            if (r.name == "summary" && it->entries.size() != 1)
                fail("[summary] is one paragraph");
        }
    }

    std::string_view text_;
    int line_ = 0;
    int term_line_ = 0;
    const SectionRule* current_rule_ = nullptr;
    bool open_ = false;  // an entry takes text lines
    std::vector<Section> found_;
};

}  // namespace

// The reference points into this Document and lives no longer than it. One made by parse() holds
// all the sections of kSections, so only other names throw.
const Section& Document::section(std::string_view name) const {
    for (const Section& s : sections) {
        if (s.name == name)
            return s;
    }
    throw std::out_of_range("no usage section " + std::string(name));
}

ParseResult parse(std::string_view text) {
    return Parser(text).run();
}

// The pieces are views into the caller's text, and there is at least one, even for an empty term.
// A comma without a space after it does not divide: "a,b" stays whole.
std::vector<std::string_view> split_terms(std::string_view term) {
    std::vector<std::string_view> out;
    while (true) {
        const std::size_t at = term.find(", ");
        out.push_back(trim(term.substr(0, at)));
        if (at == std::string_view::npos)
            break;
        term.remove_prefix(at + 2);
    }
    return out;
}

std::string plain(std::string_view marked) {
    std::string out;
    for (char c : marked) {
        // Going byte by byte does no harm to UTF-8, where the bytes of longer characters are all
        // 0x80 or above.
        if (c != '`')
            out += c;
    }
    return out;
}

}  // namespace pm::usage
