/*
 * Turns the text of a module definition into a ModuleDefinition in one pass over its lines. Each
 * line is split into words; a statement word in first place picks the branch, and in_exports
 * carries the EXPORTS state from line to line, so that later lines are read as exports until NAME
 * or DESCRIPTION ends the list. Reading from a path only loads the text and hands it to the parser
 * for text. The first fault throws CompileError with the line's number, so a caller gets a
 * complete definition or none.
 */
#include "rc/compiler/module_definition.h"

#include <cctype>
#include <sstream>

#include "rc/compiler/source_reader.h"
#include "rc/compiler/token.h"

namespace pm::rc {

namespace {

struct Word {
    std::string text;
    // Set for text that stood in quotes, so that 'NAME' in quotes is not taken for the statement
    // NAME.
    bool quoted = false;
};

// An empty text is refused before s[0] is looked at. The casts to unsigned char keep negative
// values out of isdigit and isalnum, whose behaviour is undefined for them.
bool c_name(const std::string& s) {
    if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0])))
        return false;
    for (char c : s) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return false;
    }
    return true;
}

// Splits a line into words, quoted texts and "@" / "="; ';' starts a comment.
std::vector<Word> split(const std::string& line, const std::string& file, int no) {
    std::vector<Word> words;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == ';') {
            break;
        } else if (c == '\'' || c == '"') {
            // The text runs to the next quote of the same kind, so "it's" may hold the other one;
            // there is no escape, and a text cannot cross the end of its line.
            const std::size_t close = line.find(c, i + 1);
            if (close == std::string::npos)
                throw CompileError(file, no, "unterminated text");
            words.push_back({line.substr(i + 1, close - i - 1), true});
            i = close + 1;
        } else if (c == '@' || c == '=') {
            words.push_back({std::string(1, c), false});
            ++i;
        } else {
            const std::size_t start = i;
            // A bare word also ends at the signs that start other words, so ABOUTDLGPROC@1 without
            // a blank still gives ABOUTDLGPROC, @ and 1.
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])) &&
                   line[i] != ';' && line[i] != '@' && line[i] != '=' && line[i] != '\'' &&
                   line[i] != '"') {
                ++i;
            }
            words.push_back({line.substr(start, i - start), false});
        }
    }
    return words;
}

USHORT ordinal(const std::string& s, const std::string& file, int no) {
    unsigned long v = 0;
    // At most five digits are accepted, so v cannot overflow for a text that passes; 99999 is ok
    // here and is refused by the range test below.
    bool ok = !s.empty() && s.size() <= 5;
    for (char c : s) {
        if (c < '0' || c > '9')
            ok = false;
        v = v * 10 + static_cast<unsigned long>(c - '0');
    }
    if (!ok || v == 0 || v > 0xFFFF)
        throw CompileError(file, no, "bad number: ordinal '" + s + "' is not 1..65535");
    return static_cast<USHORT>(v);
}

}  // namespace

ModuleDefinition read_module_definition(const std::filesystem::path& path) {
    const auto text = read_text_file(path);
    if (!text)
        throw CompileError(path.string(), 0, "cannot read the file");
    return parse_module_definition(path.string(), *text);
}

ModuleDefinition parse_module_definition(const std::string& file, const std::string& text) {
    ModuleDefinition def;
    bool in_exports = false;
    bool have_name = false, have_description = false;
    std::istringstream in(text);
    std::string line;
    for (int no = 1; std::getline(in, line); ++no) {
        // getline leaves the CR of a CR LF line end in place.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<Word> w = split(line, file, no);
        if (w.empty())
            continue;
        // kw refers into w, so it must not be read after the erase in the EXPORTS branch.
        const std::string& kw = w[0].text;
        if (!w[0].quoted && kw == "NAME") {
            if (have_name)
                throw CompileError(file, no, "NAME given twice");
            if (w.size() < 2 || w.size() > 3 || w[1].quoted || !c_name(w[1].text))
                throw CompileError(file, no, "NAME needs a module name");
            def.name = w[1].text;
            if (w.size() == 3) {
                const std::string& t = w[2].text;
                if (t != "WINDOWAPI" && t != "WINDOWCOMPAT" && t != "NOTWINDOWCOMPAT")
                    throw CompileError(file, no, "unknown name '" + t + "' after NAME");
                def.app_type = t;
            }
            have_name = true;
            in_exports = false;
        } else if (!w[0].quoted && kw == "DESCRIPTION") {
            if (have_description)
                throw CompileError(file, no, "DESCRIPTION given twice");
            if (w.size() != 2 || !w[1].quoted)
                throw CompileError(file, no, "DESCRIPTION needs one quoted text");
            // One line of text: a tab may stand in it, no other control character.
            for (unsigned char c : w[1].text) {
                if ((c < 0x20 && c != '\t') || c == 0x7F)
                    throw CompileError(file, no, "control character in the DESCRIPTION");
            }
            def.description = w[1].text;
            have_description = true;
            in_exports = false;
        } else if (!w[0].quoted && kw == "EXPORTS") {
            in_exports = true;
            // The rest of the line may hold the first export: EXPORTS F @1 goes on below as F @1.
            w.erase(w.begin());
            if (w.empty())
                continue;
        } else if (!in_exports) {
            throw CompileError(file, no, "unknown statement '" + kw + "'");
        }
        if (!in_exports)
            continue;

        // An export: NAME @ordinal [RESIDENTNAME]
        ModuleExport e;
        // The statements' words are no names: on a line of their own they
        // would start a statement.
        if (w[0].quoted || !c_name(w[0].text) || w[0].text == "NAME" ||
            w[0].text == "DESCRIPTION" || w[0].text == "EXPORTS")
            throw CompileError(file, no, "bad export name '" + w[0].text + "'");
        e.name = w[0].text;
        if (w.size() < 3 || w[1].text != "@")
            throw CompileError(file, no, "export '" + e.name + "' needs an ordinal (@n)");
        e.ordinal = ordinal(w[2].text, file, no);
        // Name, @, number and RESIDENTNAME are the most a line may hold. RESIDENTNAME is accepted
        // but not stored.
        if (w.size() > 4 || (w.size() == 4 && w[3].text != "RESIDENTNAME"))
            throw CompileError(file, no, "unexpected '" + w[3].text + "' after the ordinal");
        for (const ModuleExport& o : def.exports) {
            if (o.name == e.name)
                throw CompileError(file, no, "'" + e.name + "' exported twice");
            if (o.ordinal == e.ordinal)
                throw CompileError(
                    file, no,
                    "ordinal " + std::to_string(e.ordinal) + " given to '" + o.name + "' already");
        }
        def.exports.push_back(std::move(e));
    }
    // Checked after the last line because NAME may stand anywhere, even after the exports;
    // DESCRIPTION and EXPORTS may be left out.
    if (!have_name)
        throw CompileError(file, 1, "the module definition has no NAME");
    return def;
}

}  // namespace pm::rc
