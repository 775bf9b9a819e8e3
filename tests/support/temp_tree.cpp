/*
 * Builds real files, directories, links and pipes with POSIX calls under one uniquely named
 * folder, and turns a failed step into an exception with the system's reason. The folder's path is
 * the only state; the other methods resolve their relative paths against it through at(). The
 * single-entry methods need the parent directory to be there already, while add() and make()
 * create what is missing above an entry. make() works in three passes, creation, times, modes,
 * because each pass could disturb or block the one before it. The destructor reopens closed
 * directories before it removes the tree, and ignores errors.
 */
#include "support/temp_tree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace pm::test {

namespace fs = std::filesystem;

namespace {

// The reason comes from errno, so this suits system calls only. The std::filesystem calls report
// through an error_code, and their callers throw by themselves.
[[noreturn]] void fail(const std::string& what, const std::string& path) {
    throw std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

// Writes the bytes to a new file (or over an old one) and gives it the mode.
void write_file(const std::string& path, const std::string& content, unsigned mode) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        fail("create", path);
    // A short write counts as a failure too, so a file is never left with part of its content
    // unnoticed.
    if (::write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size())) {
        ::close(fd);
        fail("write", path);
    }
    ::close(fd);
    // The mode given to open() is cut by the umask and ignored for a file that already exists;
    // chmod sets the exact bits in both cases.
    if (::chmod(path.c_str(), mode) != 0)
        fail("chmod", path);
}

}  // namespace

TempTree::TempTree() {
    // mkdtemp replaces the six X's in place, so it needs a writable string, and tmpl holds the
    // real name afterwards.
    std::string tmpl = (fs::temp_directory_path() / "trovik-test-XXXXXX").string();
    if (!::mkdtemp(tmpl.data()))
        fail("mkdtemp", tmpl);
    path_ = tmpl;
}

TempTree::~TempTree() {
    // Give every directory back its write and search rights, then remove.
    std::error_code ec;
    ::chmod(path_.c_str(), 0755);
    // The loop body runs before increment() descends, so a directory of mode 0 is opened up just
    // before the iterator has to read it. The root gets its rights above for the same reason.
    for (auto it = fs::recursive_directory_iterator(
             path_, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // is_directory() follows links. Without the symlink test, a link to a directory outside
        // the tree would have its target's mode changed.
        if (it->is_directory(ec) && !it->is_symlink(ec))
            ::chmod(it->path().c_str(), 0755);
    }
    fs::remove_all(path_, ec);
}

// The parent must exist and the directory must not: mkdir fails on an existing one, and that
// throws.
void TempTree::dir(const std::string& rel, unsigned mode) const {
    if (::mkdir(at(rel).c_str(), 0755) != 0)
        fail("mkdir", at(rel));
    if (mode != 0755)
        chmod(rel, mode);
}

void TempTree::file(const std::string& rel, long long size, std::time_t mtime) const {
    const std::string p = at(rel);
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        fail("create", p);
    // Extending the empty file with ftruncate writes no data, so a size of 5,000,000,000 takes
    // hardly any disk space where the file system supports holes.
    if (size > 0 && ::ftruncate(fd, size) != 0) {
        ::close(fd);
        fail("size", p);
    }
    ::close(fd);
    chmod(rel, 0644);
    // The time comes last, since changing the size would update it again.
    if (mtime != 0)
        set_mtime(rel, mtime);
}

void TempTree::text(const std::string& rel, const std::string& content, unsigned mode) const {
    write_file(at(rel), content, mode);
}

void TempTree::add(const std::string& rel, const std::string& content) const {
    const fs::path p = at(rel);
    std::error_code ec;
    // For "A/B/" both A and B are made here, and directories that already exist are no error.
    if (!rel.empty() && rel.back() == '/') {
        fs::create_directories(p, ec);
        if (ec)
            throw std::runtime_error("mkdir " + p.string() + ": " + ec.message());
        return;
    }
    fs::create_directories(p.parent_path(), ec);
    if (ec)
        throw std::runtime_error("mkdir " + p.parent_path().string() + ": " + ec.message());
    write_file(p.string(), content, 0644);
}

void TempTree::make(const std::vector<TreeEntry>& entries) const {
    for (const TreeEntry& e : entries) {
        const bool is_dir = !e.path.empty() && e.path.back() == '/';
        // Counts the special kinds: 0 is a regular file, 1 a directory, link or pipe. "DIR/" with
        // a link gives 2 and is refused.
        const int kinds = is_dir + !e.link.empty() + e.fifo;
        // The check comes before anything of this entry is made, but entries earlier in the list
        // stay in place when it throws. A mode on a link is refused because chmod would follow the
        // link and change its target.
        if (e.path.empty() || kinds > 1 || (kinds == 1 && (e.size != 0 || !e.text.empty())) ||
            (e.size != 0 && !e.text.empty()) || (!e.link.empty() && e.mode != 0))
            throw std::runtime_error("tree entry '" + e.path +
                                     "': one kind of entry, with only what that kind has");
        // The slash has to go first: the parent of "A/B/" would come out as "A/B" itself, while
        // that of "A/B" is "A".
        const fs::path p = at(is_dir ? e.path.substr(0, e.path.size() - 1) : e.path);
        std::error_code ec;
        fs::create_directories(p.parent_path(), ec);
        if (ec)
            throw std::runtime_error("mkdir " + p.parent_path().string() + ": " + ec.message());
        if (is_dir) {
            // An existing directory is accepted, since an earlier entry such as "D/X" may already
            // have made D as its parent.
            if (::mkdir(p.c_str(), 0755) != 0 && !(errno == EEXIST && fs::is_directory(p, ec)))
                fail("mkdir", p.string());
        } else if (!e.link.empty()) {
            if (::symlink(e.link.c_str(), p.c_str()) != 0)
                fail("link", p.string());
        } else if (e.fifo) {
            if (::mkfifo(p.c_str(), 0644) != 0)
                fail("mkfifo", p.string());
        } else if (!e.text.empty()) {
            write_file(p.string(), e.text, 0644);
        } else {
            file(e.path, e.size);
        }
    }
    // Creating an entry updates the time of the directory that holds it, so times wait until
    // everything exists.
    for (const TreeEntry& e : entries) {
        if (e.mtime != 0)
            set_mtime(e.path, e.mtime);
    }
    // With "RO/" of mode 0 listed before "RO/X" of mode 0600, going backwards changes X while RO
    // can still be searched.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->mode != 0)
            chmod(it->path, it->mode);
    }
}

// Both strings are put between single quotes as they are, so neither may contain one. The line is
// an argument of printf, not its format, so a percent sign in it is printed literally. Each run
// appends, so the marker file shows how often the script ran.
void TempTree::program(const std::string& rel, const std::string& marker,
                       const std::string& line) const {
    write_file(at(rel), "#!/bin/sh\nprintf '%s\\n' '" + line + "' >> '" + marker + "'\n", 0755);
}

// The target is stored untouched, not resolved through at(); a relative one counts from the
// directory of the link.
void TempTree::link(const std::string& rel, const std::string& target) const {
    if (::symlink(target.c_str(), at(rel).c_str()) != 0)
        fail("link", at(rel));
}

void TempTree::fifo(const std::string& rel) const {
    if (::mkfifo(at(rel).c_str(), 0644) != 0)
        fail("mkfifo", at(rel));
}

void TempTree::chmod(const std::string& rel, unsigned mode) const {
    if (::chmod(at(rel).c_str(), mode) != 0)
        fail("chmod", at(rel));
}

void TempTree::set_mtime(const std::string& rel, std::time_t t) const {
    // The first element is the access time, the second the last-write time; both get t in whole
    // seconds.
    struct timespec ts[2];
    ts[0].tv_sec = t;
    ts[0].tv_nsec = 0;
    ts[1] = ts[0];
    if (::utimensat(AT_FDCWD, at(rel).c_str(), ts, AT_SYMLINK_NOFOLLOW) != 0)
        fail("utimensat", at(rel));
}

}  // namespace pm::test
