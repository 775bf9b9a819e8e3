// The texts the program tells its users about its options, keys and settings,
// as docs/usage.txt holds them: the one source of the --help text, the manual
// page's lists and the README's tables (see that file for its format).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pm::usage {

struct Entry {
    std::string term;  // an option, key or setting ("A, B" for several); empty for a paragraph
    std::string text;  // one paragraph: its lines joined by blanks, `literal` marked
};

struct Section {
    std::string name;
    std::vector<Entry> entries;
};

// The sections in their fixed order: summary, description, options, keys,
// mouse, environment.
struct Document {
    std::vector<Section> sections;
    const Section& section(std::string_view name) const;  // one of the fixed names
};

struct ParseError {
    int line = 0;  // 1-based; 0 for a fault of the whole file
    std::string what;
};

struct ParseResult {
    std::optional<Document> doc;
    ParseError error;  // when doc is empty
};

ParseResult parse(std::string_view text);

// The terms of an entry: its term split at ", ".
std::vector<std::string_view> split_terms(std::string_view term);

// A text with its literal marks removed.
std::string plain(std::string_view marked);

}  // namespace pm::usage
