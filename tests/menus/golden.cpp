/*
 * Turns a headless screen into text and compares it with a stored file. A test passes the result
 * of snapshot to matches_golden, which looks up the file by name. In update mode the file is
 * written and success is reported without any comparison.
 */
#include "golden.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace pm::test {

namespace {

std::string path_of(const std::string& name) {
    return std::string(TROVIK_MENUS_GOLDEN_DIR) + "/" + name + ".txt";
}

std::vector<std::string> lines_of(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

}  // namespace

std::string snapshot(const Headless& ui, int rows) {
    std::string out;
    for (int r = 0; r < rows; ++r)
        out += ui.row(r) + "\n";
    out += "--- roles\n";
    for (int r = 0; r < rows; ++r)
        out += ui.roles_row(r) + "\n";
    return out;
}

::testing::AssertionResult matches_golden(const std::string& name, const std::string& actual) {
    const std::string path = path_of(name);
    // Any value that is not empty switches to writing, even 0.
    if (const char* update = std::getenv("TROVIK_UPDATE_GOLDEN"); update && *update) {
        std::ofstream(path, std::ios::binary) << actual;
        return ::testing::AssertionSuccess() << "wrote " << path;
    }
    std::ifstream in(path, std::ios::binary);
    // The failure carries the whole screen, so it can be read before a file exists.
    if (!in) {
        return ::testing::AssertionFailure()
               << "no golden file " << path << " (run tests/menus/update_golden.sh)\n"
               << actual;
    }
    std::stringstream want;
    want << in.rdbuf();
    // The whole text decides the result; the lines are split only for the report.
    if (want.str() == actual)
        return ::testing::AssertionSuccess();
    const auto a = lines_of(want.str());
    const auto b = lines_of(actual);
    auto failure = ::testing::AssertionFailure();
    failure << "screen differs from " << path << " (- golden, + now):\n";
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        // The shorter text is padded with empty lines, so added or missing rows are listed too.
        const std::string x = i < a.size() ? a[i] : "";
        const std::string y = i < b.size() ? b[i] : "";
        if (x != y)
            failure << "line " << i + 1 << "\n- " << x << "\n+ " << y << "\n";
    }
    return failure;
}

}  // namespace pm::test
