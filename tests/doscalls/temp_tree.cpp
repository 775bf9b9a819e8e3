/*
 * Builds a throwaway directory tree and lists it through the DOS calls. A test fills the tree,
 * points a drive letter at it with map_drives, then collects what DosFindFirst and DosFindNext
 * report. Paths given to the tree's methods are relative to its root, and a step that cannot
 * create or stamp an entry throws.
 */
#include "temp_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "doscalls/drive_map.h"

namespace dos_test {

namespace fs = std::filesystem;

TempTree::TempTree() {
    std::string tmpl = (fs::temp_directory_path() / "trovik-dos-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so the buffer must be writable and is copied to path_
    // only afterwards.
    if (!::mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempTree::~TempTree() {
    // Give every directory back its write and search rights, then remove.
    std::error_code ec;
    ::chmod(path_.c_str(), 0755);
    for (auto it = fs::recursive_directory_iterator(
             path_, fs::directory_options::skip_permission_denied, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // The iterator opens a subdirectory only on the next increment, so restoring its rights
        // here lets the walk enter it. Links are passed over because chmod would follow them and
        // change their target.
        if (it->is_directory(ec) && !it->is_symlink(ec))
            ::chmod(it->path().c_str(), 0755);
    }
    fs::remove_all(path_, ec);
}

void TempTree::dir(const std::string& rel, unsigned mode) const {
    if (::mkdir(at(rel).c_str(), 0755) != 0)
        throw std::runtime_error("mkdir " + rel);
    // mkdir's mode is cut by the umask, chmod's is not.
    if (mode != 0755)
        ::chmod(at(rel).c_str(), mode);
}

void TempTree::file(const std::string& rel, long long size, unsigned mode) const {
    const int fd = ::open(at(rel).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error("create " + rel);
    if (size > 0 && ::ftruncate(fd, size) != 0)
        throw std::runtime_error("size " + rel);
    ::close(fd);
    ::chmod(at(rel).c_str(), mode);
}

void TempTree::text(const std::string& rel, const std::string& content, unsigned mode) const {
    const int fd = ::open(at(rel).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error("create " + rel);
    if (::write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size())) {
        throw std::runtime_error("write " + rel);
    }
    ::close(fd);
    ::chmod(at(rel).c_str(), mode);
}

void TempTree::link(const std::string& rel, const std::string& target) const {
    // The target is stored as given, without at(), so it may be relative or dangling.
    if (::symlink(target.c_str(), at(rel).c_str()) != 0)
        throw std::runtime_error("link " + rel);
}

void TempTree::set_mtime(const std::string& rel, std::time_t t) const {
    struct timespec ts[2];
    ts[0].tv_sec = t;
    ts[0].tv_nsec = 0;
    ts[1] = ts[0];
    // Stamps a link itself, not its target.
    if (::utimensat(AT_FDCWD, at(rel).c_str(), ts, AT_SYMLINK_NOFOLLOW) != 0) {
        throw std::runtime_error("utimensat " + rel);
    }
}

void map_drives(const std::vector<std::pair<char, std::string>>& drives) {
    pm::DriveRoots roots{};
    // Letters must be upper case: 'C' gives index 2.
    for (const auto& [letter, path] : drives)
        roots[letter - 'A'] = path;
    pm::svc<pm::DriveMap>().set(roots);
}

std::vector<Found> find_all(const std::string& spec, USHORT filter, USHORT* rc_out) {
    std::vector<Found> out;
    HDIR h = HDIR_CREATE;
    FILEFINDBUF buf;
    USHORT count = 1;
    USHORT rc = DosFindFirst(spec.c_str(), &h, filter, &buf, sizeof buf, &count, 0);
    if (rc_out)
        *rc_out = rc;
    while (rc == NO_ERROR) {
        out.push_back({std::string(buf.achName, buf.cchName), buf.attrFile});
        // The call writes back how many entries it returned, so the request is set again each
        // time.
        count = 1;
        rc = DosFindNext(h, &buf, sizeof buf, &count);
    }
    return out;
}

}  // namespace dos_test
