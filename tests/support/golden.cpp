/*
 * Turns the screen of a Headless into text and compares it with a stored file, or writes that file
 * when the environment asks for it. The comparison is made on the whole text; only after it fails
 * are both sides split into lines, to show where they differ.
 */
#include "support/golden.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#ifndef TROVIK_GOLDEN_DIR
#error "TROVIK_GOLDEN_DIR names the folder of the golden snapshots"
#endif

namespace pm::test {

namespace {

std::string path_of(const std::string& name) {
    return std::string(TROVIK_GOLDEN_DIR) + "/" + name + ".txt";
}

// The newline that ends the last line adds no entry: "a\nb\n" gives two lines.
std::vector<std::string> lines_of(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// Only the exact value "1" counts; unset, empty or "true" leaves the comparison on.
bool updating() {
    const char* update = std::getenv("TROVIK_UPDATE_GOLDEN");
    return update && std::strcmp(update, "1") == 0;
}

}  // namespace

std::string snapshot(const Headless& ui, int rows) {
    const int all = ui.display().frame().rows();
    // A negative count takes the whole screen, and a larger one is cut to it: 30 on a screen of 24
    // rows gives 24.
    const int n = rows < 0 ? all : std::min(rows, all);
    std::string out;
    for (int r = 0; r < n; ++r)
        out += ui.row(r) + "\n";
    out += "--- roles\n";
    for (int r = 0; r < n; ++r)
        out += ui.roles_row(r) + "\n";
    return out;
}

::testing::AssertionResult matches_golden(const std::string& name, const std::string& actual) {
    const std::string path = path_of(name);
    if (updating()) {
        // The stream is a temporary, so the file is closed when this statement ends. Binary mode
        // on writing and reading keeps the newlines as they are in the snapshot.
        std::ofstream(path, std::ios::binary) << actual;
        return ::testing::AssertionSuccess() << "wrote " << path;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return ::testing::AssertionFailure()
               << "no golden file " << path << " (tests/update_golden.sh writes it)\n"
               << actual;
    }
    std::stringstream want;
    want << in.rdbuf();
    if (want.str() == actual)
        return ::testing::AssertionSuccess();
    const auto a = lines_of(want.str());
    const auto b = lines_of(actual);
    auto failure = ::testing::AssertionFailure();
    failure << "screen differs from " << path
            << " (- golden, + now; tests/update_golden.sh rewrites it):\n";
    // Lines are paired by number, and the shorter side is filled up with empty ones.
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const std::string x = i < a.size() ? a[i] : "";
        const std::string y = i < b.size() ? b[i] : "";
        if (x != y)
            failure << "line " << i + 1 << "\n- " << x << "\n+ " << y << "\n";
    }
    return failure;
}

}  // namespace pm::test
