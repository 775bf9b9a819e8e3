// The forms the usage texts take: the --help text, the manual page (a
// template filled with the lists in roff) and the README's tables.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "usage/usage_doc.h"

namespace pm::usage {

// Columns of the help text.
inline constexpr std::size_t kHelpWidth = 79;
inline constexpr std::size_t kHelpTermColumn = 24;

// `trovik --help`: the synopsis, the summary, the description and one list
// per section of entries, wrapped to kHelpWidth.
std::string help_text(const Document& doc);

// `trovik --version`.
std::string version_text(std::string_view version);

// A text with literal marks as roff: literals bold, backslashes, dashes and
// characters beyond ASCII escaped. at_line_start protects a leading dot or quote.
std::string roff_text(std::string_view marked, bool at_line_start = true);

// The blocks a manual page template names: SUMMARY, SYNOPSIS, DESCRIPTION,
// OPTIONS, KEYS, MOUSE, ENVIRONMENT.
std::map<std::string, std::string> man_blocks(const Document& doc);

// Replaces every @NAME@ in the template by its value. An @NAME@ (upper-case
// letters and underscores) without a value is a fault: its line number and
// name are answered in fault.
struct TemplateFault {
    int line = 0;
    std::string name;
};
std::string fill_template(std::string_view tmpl, const std::map<std::string, std::string>& values,
                          std::optional<TemplateFault>& fault);

// The README's tables, one per section of entries but the options, each
// between the lines "<!-- begin NAME ..." and "<!-- end NAME -->".
std::string readme_table(const Document& doc, std::string_view section);

// The README with its tables made afresh, or nothing when a block's marks are
// missing (the block's name in missing).
std::optional<std::string> update_readme(std::string_view readme, const Document& doc,
                                         std::string& missing);

// The names of the README's blocks, in their order.
inline constexpr std::string_view kReadmeBlocks[] = {"keys", "mouse", "environment"};

// A C++ string literal (lines split after each newline) holding text.
std::string cpp_literal(std::string_view text);

}  // namespace pm::usage
