// trovik-usage: makes the program's help text, its manual page and the
// README's tables from the usage texts (docs/usage.txt).
//
//   trovik-usage help USAGE OUT.cpp VERSION        the --help and --version texts, as C++
//   trovik-usage man USAGE TEMPLATE OUT [NAME=VALUE]...
//                                                  the manual page from its template
//   trovik-usage readme USAGE README [--update]    checks the README's tables, or
//                                                  rewrites them
//
// A fault prints "file:line: error: what" and the exit status is 1; a README
// whose tables differ is a fault too. Wrong arguments give status 2.
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "usage/usage_doc.h"
#include "usage/usage_render.h"

namespace {

using namespace pm::usage;

// Gives back the status instead of exiting, so that a caller can end with "return usage(...)".
// Status 2 keeps a wrong call apart from the 1 of fault.
int usage(const std::string& why) {
    std::cerr << "trovik-usage: " << why << "\n"
              << "usage: trovik-usage help USAGE OUT.cpp VERSION\n"
              << "       trovik-usage man USAGE TEMPLATE OUT [NAME=VALUE]...\n"
              << "       trovik-usage readme USAGE README [--update]\n";
    return 2;
}

int fault(const std::string& file, int line, const std::string& what) {
    std::cerr << file;
    if (line > 0)
        std::cerr << ":" << line;
    std::cerr << ": error: " << what << "\n";
    return 1;
}

std::optional<std::string> read_file(const std::string& path) {
    // Binary mode keeps the bytes as they are, which the README comparison relies on. An empty
    // file gives an empty string, not nullopt: copying no characters sets the failbit of s, which
    // is not tested, and not the badbit of in.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return s.str();
}

bool write_file(const std::string& path, std::string_view data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    // Closing flushes what is still buffered, so an error that shows only then, such as a full
    // disk, is in the stream's state before it is tested. A failed open ends up there too.
    out.close();
    return static_cast<bool>(out);
}

// The first line where two texts differ, 1-based.
int first_difference(std::string_view a, std::string_view b) {
    int line = 1;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] != b[i])
            return line;
        if (a[i] == '\n')
            ++line;
    }
    // No difference within the shorter text: the answer is the line reached at its end. "a\nb"
    // against "a\nb\nc" gives 2.
    return line;
}

int make_help(const Document& doc, const std::string& out, const std::string& version) {
    // A const at namespace scope is local to its file by default; the extern in the generated text
    // lets other files link to the two constants.
    std::string code =
        "// Made by trovik-usage from docs/usage.txt: edit that file, not this one.\n"
        "#include \"usage/usage_text.h\"\n\n"
        "namespace pm {\n\n"
        "extern const std::string_view kHelpText =\n    " +
        cpp_literal(help_text(doc)) +
        ";\n\n"
        "extern const std::string_view kVersionText = " +
        cpp_literal(version_text(version)) + ";\n\n}  // namespace pm\n";
    if (!write_file(out, code))
        return fault(out, 0, "cannot write the file");
    return 0;
}

int make_man(const Document& doc, const std::string& tmpl_path, const std::string& out,
             const std::vector<std::string>& settings) {
    const std::optional<std::string> tmpl = read_file(tmpl_path);
    if (!tmpl)
        return fault(tmpl_path, 0, "cannot read the file");
    std::map<std::string, std::string> values = man_blocks(doc);
    for (const std::string& s : settings) {
        const std::size_t eq = s.find('=');
        // Only the first "=" divides, so "A=b=c" sets A to "b=c". An empty value is accepted, an
        // empty name is not.
        if (eq == std::string::npos || eq == 0)
            return usage("not NAME=VALUE: " + s);
        // Settings are stored after the blocks made from the document, so one with the same name
        // replaces the block, and the last of two equal names wins.
        values[s.substr(0, eq)] = roff_text(s.substr(eq + 1), false);
    }
    std::optional<TemplateFault> f;
    const std::string page = fill_template(*tmpl, values, f);
    // Tested before anything is written, so a template with an unfilled name leaves an earlier
    // output file as it was.
    if (f)
        return fault(tmpl_path, f->line, "no value for @" + f->name + "@");
    if (!write_file(out, page))
        return fault(out, 0, "cannot write the file");
    return 0;
}

int check_readme(const Document& doc, const std::string& usage_path, const std::string& path,
                 bool update) {
    const std::optional<std::string> readme = read_file(path);
    if (!readme)
        return fault(path, 0, "cannot read the file");
    std::string missing;
    const std::optional<std::string> fresh = update_readme(*readme, doc, missing);
    if (!fresh)
        return fault(path, 0, "no table mark " + missing);
    // Holds for both modes: with --update, a README that is already current is not written again
    // and keeps its modification time.
    if (*fresh == *readme)
        return 0;
    if (update) {
        if (!write_file(path, *fresh))
            return fault(path, 0, "cannot write the file");
        std::cerr << "trovik-usage: " << path << ": tables made afresh from " << usage_path << "\n";
        return 0;
    }
    return fault(path, first_difference(*readme, *fresh),
                 "the table here differs from " + usage_path + "; `make readme` rewrites it");
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() < 2)
        return usage("a command and the usage file, please");
    const std::string& command = args[0];
    const std::string& usage_path = args[1];
    const std::optional<std::string> text = read_file(usage_path);
    if (!text)
        return fault(usage_path, 0, "cannot read the file");
    // The usage file is parsed before the command is looked at, so a fault in it is reported
    // first, with status 1, even when the command is unknown.
    const ParseResult parsed = parse(*text);
    if (!parsed.doc)
        return fault(usage_path, parsed.error.line, parsed.error.what);
    const Document& doc = *parsed.doc;

    if (command == "help") {
        if (args.size() != 4)
            return usage("help takes the output file and the version");
        return make_help(doc, args[2], args[3]);
    }
    if (command == "man") {
        if (args.size() < 4)
            return usage("man takes the template and the output file");
        // The size test above guarantees four arguments, so begin() + 4 is at most end(); with
        // exactly four, the settings are empty.
        return make_man(doc, args[2], args[3], {args.begin() + 4, args.end()});
    }
    if (command == "readme") {
        // A fourth argument other than --update leaves this false, and the size test below then
        // turns the call away.
        const bool update = args.size() == 4 && args[3] == "--update";
        if (args.size() != 3 && !update)
            return usage("readme takes the README and, to rewrite it, --update");
        return check_readme(doc, usage_path, args[2], update);
    }
    return usage("unknown command " + command);
}
