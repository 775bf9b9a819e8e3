/*
 * Builds the benchmark's directory tree from a fixed random seed and reuses it on later runs.
 * ensure_tree first looks for a marker file beside the tree; if its version matches and the
 * directory exists, the stored counts are returned and nothing is made. Otherwise tree_refusal
 * checks that whatever would be deleted was made here, and Maker fills a temporary sibling
 * directory: files and directories first, then links and read-only leaves. The result is renamed
 * into place and the marker written after it. Each name, size and date comes from one random
 * sequence, so the order of the draws is part of the result.
 */
#include "tree_generator.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

namespace {

namespace fs = std::filesystem;

// Stored first in the marker. A tree with another number is deleted and rebuilt, so a change to
// what Maker generates needs a new number here, or existing trees stay in use.
constexpr int kVersion = 4;
constexpr std::uint64_t kSeed = 0x7a0c1d5e2b9f3ULL;

// The splitmix64 generator, written out here because the standard library's distributions may give
// different values from one implementation to another.
class Rng {
  public:
    explicit Rng(std::uint64_t seed) : s_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (s_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1; n must be positive, since zero would divide by zero.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }

  private:
    std::uint64_t s_;
};

const char* const kWords[] = {"report",  "setup",  "Quarterly", "notes",  "backup",  "draft",
                              "Invoice", "photo",  "archive",   "final",  "Project", "data",
                              "readme",  "config", "Budget",    "letter", "summary", "tool"};
const char* const kExts83[] = {"EXE", "COM", "TXT", "DOC", "DLL",
                               "SYS", "INI", "BAT", "DAT", "BMP"};
const char* const kExtsLong[] = {"docx", "txt", "exe", "tar.gz", "json", "png", "Exe", "md"};

std::string short_stem(Rng& r) {
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";
    std::string s;
    const int n = 1 + r.below(8);
    for (int i = 0; i < n; ++i)
        s += kChars[r.below(sizeof kChars - 1)];
    return s;
}

// Two to four words, each after the first preceded by a blank or a dash, then a number from 0 to
// 2999, as in "Budget-notes data 417".
std::string long_stem(Rng& r) {
    std::string s = kWords[r.below(std::size(kWords))];
    const int words = 1 + r.below(3);
    for (int i = 0; i < words; ++i) {
        s += r.below(2) ? " " : "-";
        s += kWords[r.below(std::size(kWords))];
    }
    s += " ";
    s += std::to_string(r.below(3000));
    return s;
}

// Folds case, so "EXE", "exe" and "Exe" from the two extension tables all count.
bool ends_with_exe(const std::string& n) {
    if (n.size() < 4)
        return false;
    std::string t = n.substr(n.size() - 4);
    for (char& c : t)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t == ".exe";
}

struct Maker {
    // Children per directory at each depth (the full tree: 20 x 10 x 10 x 10
    // = 20,000 leaves below 2,220 inner directories).
    std::vector<int> fanout;
    // Shared by all the methods: one draw more or less shifts everything generated after it.
    Rng rng{kSeed};
    TreeStats stats;
    std::vector<std::string> files_made;  // some, as link targets
    // About one directory in a hundred; links() uses them as link ends and as parents of the
    // read-only leaves.
    std::vector<std::string> dirs_made;

    void file(const std::string& dir, const std::string& name) {
        const std::string p = dir + "/" + name;
        // O_EXCL makes a repeated name fail here, before the size and date draws and before it is
        // counted, so the counts match what is on disk.
        const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
            return;  // a name drawn twice
        // A quarter of the files may reach 5 MB, the rest stay below 40,000 bytes. ftruncate sets
        // the length without writing any data.
        const long long size = rng.below(4) == 0 ? rng.below(5'000'000) : rng.below(40'000);
        if (::ftruncate(fd, size) != 0)
            throw std::runtime_error("ftruncate " + p);
        // Last-write times from 1985 to 2025.
        struct timespec ts[2];
        ts[0].tv_sec = 473'385'600 + static_cast<long>(rng.next() % 1'262'304'000ULL);
        ts[0].tv_nsec = 0;
        ts[1] = ts[0];
        ::futimens(fd, ts);
        ::close(fd);
        ++stats.files;
        if (name[0] == '.')
            ++stats.hidden;
        if (ends_with_exe(name))
            ++stats.exe_files;
        if (rng.below(500) == 0)
            files_made.push_back(p);
    }

    // Every draw is a statement of its own: the order in which the operands
    // of one expression are evaluated is the compiler's choice.
    std::string file_name() {
        // Of ten draws, 0 to 5 give a short upper-case name, 6 to 8 a long one with blanks or
        // dashes, and 9 a hidden one such as ".draft42".
        const int kind = rng.below(10);
        if (kind < 6) {
            const std::string stem = short_stem(rng);
            return stem + "." + kExts83[rng.below(std::size(kExts83))];
        }
        if (kind < 9) {
            const std::string stem = long_stem(rng);
            return stem + "." + kExtsLong[rng.below(std::size(kExtsLong))];
        }
        const std::string word = kWords[rng.below(std::size(kWords))];
        return "." + word + std::to_string(rng.below(100));
    }

    // Hidden directories are leaves only: a search never enters them while
    // find does, and both sides should walk nearly the same tree.
    std::string dir_name(int index, bool leaf) {
        // A 0 drawn for an inner directory falls through to the DIR form. The index in each form
        // keeps siblings apart, so their names cannot collide.
        const int kind = rng.below(20);
        if (kind == 0 && leaf)
            return ".cache" + std::to_string(index);
        if (kind < 12)
            return "DIR" + std::to_string(index) + "_" + short_stem(rng).substr(0, 3);
        return std::string(kWords[rng.below(std::size(kWords))]) + " files " +
               std::to_string(index);
    }

    // Puts 5 to 15 files in dir, then recurses. With four fanout levels the root is depth 0,
    // directories made at depth 3 are the leaves, and the call at depth 4 stops after its files.
    void fill(const std::string& dir, int depth) {
        const int files = 5 + rng.below(11);
        for (int i = 0; i < files; ++i)
            file(dir, file_name());
        const auto levels = static_cast<int>(fanout.size());
        if (depth == levels)
            return;
        for (int i = 0; i < fanout[static_cast<std::size_t>(depth)]; ++i) {
            const std::string sub = dir + "/" + dir_name(i, depth + 1 == levels);
            if (::mkdir(sub.c_str(), 0755) != 0)
                continue;
            ++stats.directories;
            if (sub.rfind('/') + 1 < sub.size() && sub[sub.rfind('/') + 1] == '.')
                ++stats.hidden;
            if (rng.below(100) == 0)
                dirs_made.push_back(sub);
            fill(sub, depth + 1);
        }
    }

    // Links hold relative targets, so the tree can be moved into place.
    void link(const std::string& target, const std::string& at) {
        // Worked out from the path text alone, so it also serves targets that do not exist: for
        // a/x.txt linked at a/x.txt.lnk the link holds just "x.txt".
        const fs::path rel = fs::path(target).lexically_relative(fs::path(at).parent_path());
        if (::symlink(rel.c_str(), at.c_str()) == 0)
            ++stats.links;
    }

    // Needs both lists complete, so it runs after fill. The loop over files_made must stay ahead
    // of the read-only leaves, whose file() calls can append to that same vector.
    void links() {
        int n = 0;
        for (const std::string& target : files_made) {
            link(target, target + ".lnk");
            if (++n % 10 == 0)
                link(target + ".gone", target + ".dangling");
        }
        // Takes the directories in pairs, the first getting a link to the second; an odd one at
        // the end is left out.
        for (std::size_t i = 0; i + 1 < dirs_made.size(); i += 2) {
            link(dirs_made[i + 1], dirs_made[i] + "/link to dir");
        }
        // A few read-only leaves, made read-only once they are full.
        for (std::size_t i = 1; i < dirs_made.size() && stats.read_only_dirs < 20; i += 3) {
            const std::string p = dirs_made[i] + "/READONLY";
            if (::mkdir(p.c_str(), 0755) != 0)
                continue;
            ++stats.directories;
            for (int f = 0; f < 5; ++f)
                file(p, file_name());
            ::chmod(p.c_str(), 0555);
            ++stats.read_only_dirs;
        }
    }
};

// The fields carry no labels, so their order must match the reading order in read_stats.
std::string stats_text(const TreeStats& s) {
    return std::to_string(kVersion) + " " + std::to_string(s.directories) + " " +
           std::to_string(s.files) + " " + std::to_string(s.links) + " " +
           std::to_string(s.read_only_dirs) + " " + std::to_string(s.hidden) + " " +
           std::to_string(s.exe_files);
}

bool read_stats(const std::string& marker, TreeStats& s) {
    std::ifstream in(marker);
    int version = 0;
    if (!(in >> version >> s.directories >> s.files >> s.links >> s.read_only_dirs >> s.hidden >>
          s.exe_files)) {
        return false;
    }
    return version == kVersion;
}

// A marker of any version says that the tree beside it was made here.
bool marked(const std::string& marker) {
    std::ifstream in(marker);
    int version = 0;
    // One leading number is enough, because the .making file holds nothing but the version.
    return static_cast<bool>(in >> version);
}

// Whether path is missing or an empty directory.
bool missing_or_empty(const std::string& path, std::string& why) {
    std::error_code ec;
    // Looks at the path itself without following it, so a symbolic link there counts as not a
    // directory and is refused.
    const fs::file_status st = fs::symlink_status(path, ec);
    if (ec || !fs::exists(st))
        return true;
    if (!fs::is_directory(st)) {
        why = path + " is not a directory";
        return false;
    }
    if (fs::is_empty(path, ec) && !ec)
        return true;
    why = path + " is not empty";
    return false;
}

}  // namespace

// Answers why the tree must not be replaced, or nothing if it may be. Must be asked before
// remove_tree, which does no such check.
std::optional<std::string> tree_refusal(const std::string& root) {
    std::string why;
    if (!marked(root + ".done") && !missing_or_empty(root, why)) {
        return why + " and is no benchmark tree (no " + root +
               ".done beside it): it is left alone; give --tree a new or empty directory";
    }
    // A tree half made by an interrupted run says so beside it.
    if (!marked(root + ".making") && !missing_or_empty(root + ".tmp", why))
        return why + " and is no benchmark tree half made: it is left alone";
    return std::nullopt;
}

void remove_tree(const std::string& root) {
    std::error_code ec;
    if (!fs::exists(root, ec))
        return;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Makes read-only directories writable before the walk goes on, or an ordinary user could
        // not delete their files. Links are skipped because chmod would follow them and change the
        // target.
        if (it->is_directory(ec) && !it->is_symlink(ec))
            ::chmod(it->path().c_str(), 0755);
    }
    fs::remove_all(root, ec);
}

TreeStats ensure_tree(const std::string& root, const TreeShape& shape) {
    const std::string marker = root + ".done";
    TreeStats s;
    std::error_code ec;
    if (read_stats(marker, s) && fs::is_directory(root, ec))
        return s;
    if (const auto why = tree_refusal(root)) {
        std::fprintf(stderr, "bench: %s\n", why->c_str());
        std::exit(2);
    }
    std::fprintf(stderr, "making the benchmark tree in %s (once)...\n", root.c_str());
    remove_tree(root);
    // Goes after the old tree: if deletion is cut short, the marker still shows that the remains
    // may be removed.
    fs::remove(marker, ec);
    const std::string tmp = root + ".tmp";
    const std::string making = root + ".making";
    remove_tree(tmp);
    fs::create_directories(tmp);
    // The temporary stream closes at the end of this statement, so the file is written before
    // filling starts and an interrupted run can be recognised.
    std::ofstream(making) << kVersion << "\n";
    Maker m;
    m.fanout = shape.fanout;
    m.fill(tmp, 0);
    m.links();
    fs::rename(tmp, root);
    // Written only after the rename, so the counts never describe a half-made tree.
    std::ofstream(marker) << stats_text(m.stats) << "\n";
    fs::remove(making, ec);
    std::fprintf(stderr, "made %ld directories, %ld files, %ld links\n", m.stats.directories,
                 m.stats.files, m.stats.links);
    return m.stats;
}

}  // namespace bench
