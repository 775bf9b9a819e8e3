#include "doscalls/host_path.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <cerrno>
#include <cstring>

#include "core/ascii.h"

namespace pm {

namespace {

constexpr int kDirFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// One call for the whole exact path: no link is followed and nothing can
// leave the drive's directory. Answers -1 with errno (ENOSYS where the host
// kernel lacks the call).
int open_beneath(int root_fd, const std::string& rel) {
    struct open_how how;
    // The call refuses stray values in fields that do not apply, such as a mode without O_CREAT.
    std::memset(&how, 0, sizeof how);
    how.flags = kDirFlags;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    return static_cast<int>(::syscall(SYS_openat2, root_fd, rel.c_str(), &how, sizeof how));
}

}  // namespace

int open_child_dir(int dir_fd, const std::string& name, std::string& spelt) {
    int fd = ::openat(dir_fd, name.c_str(), kDirFlags | O_NOFOLLOW);
    if (fd >= 0) {
        spelt = name;
        return fd;
    }
    const int exact_error = errno;
    // Only a name that is not there, or is no directory, may be spelt
    // otherwise; any other failure (no permission, no descriptor) stands.
    if (exact_error != ENOENT && exact_error != ENOTDIR && exact_error != ELOOP)
        return -1;
    int scan_fd = ::openat(dir_fd, ".", kDirFlags);
    if (scan_fd < 0)
        return -1;
    DIR* dir = ::fdopendir(scan_fd);
    if (!dir) {
        ::close(scan_fd);
        return -1;
    }
    int found = -1;
    while (const dirent* e = ::readdir(dir)) {
        if (e->d_type != DT_DIR && e->d_type != DT_UNKNOWN)
            continue;
        if (name == e->d_name || !equal_ignoring_ascii_case(name, e->d_name))
            continue;
        found = ::openat(dir_fd, e->d_name, kDirFlags | O_NOFOLLOW);
        if (found >= 0) {
            spelt = e->d_name;
            break;
        }
    }
    ::closedir(dir);
    if (found < 0)
        errno = exact_error;
    return found;
}

PlatformPath split_platform_path(std::string_view path, int current_drive) {
    PathSplitter s;
    s.split(path, current_drive);
    return std::move(s.path());
}

const PlatformPath& PathSplitter::split(std::string_view path, int current_drive,
                                        std::size_t last_separator) {
    PlatformPath& out = path_;
    out.drive = current_drive;
    out.valid = false;
    out.last.clear();
    std::size_t kept = 0;  // the components so far; out.dirs beyond them are spare
    // The first names as the last split left them, and rel as far as they go.
    std::size_t unchanged = 0;
    const auto done = [&]() -> const PlatformPath& {
        // Shrinking keeps the list's memory; the names past it go.
        out.dirs.resize(kept);
        // rel: the names after the unchanged ones joined on.
        const std::size_t from = std::min(unchanged, kept);
        rel_ends_.resize(from);
        out.rel.resize(from > 0 ? rel_ends_[from - 1] : 0);
        for (std::size_t i = from; i < kept; ++i) {
            if (i > 0)
                out.rel += '/';
            out.rel += out.dirs[i];
            rel_ends_.push_back(out.rel.size());
        }
        valid_ = out.valid;
        return out;
    };
    const int drive_before = drive_;
    drive_ = -1;  // until this split has read its names
    if (path.size() >= 2 && path[1] == ':') {
        const char c = ascii_lower(path[0]);
        if (c < 'a' || c > 'z')
            return done();
        out.drive = c - 'a';
        path.remove_prefix(2);
        if (last_separator != kUnknown && last_separator != std::string_view::npos)
            last_separator -= 2;
    }
    if (out.drive < 0)
        return done();
    // The backslash separates, and so does '/', which no host name holds
    // (and few paths do: without one, each name is found by a memchr).
    const auto is_separator = [](char c) { return c == '\\' || c == '/'; };
    std::size_t last = path.size();
    if (last_separator == kUnknown) {
        while (last > 0 && !is_separator(path[last - 1]))
            --last;
    } else {
        last = last_separator == std::string_view::npos ? 0 : last_separator + 1;
    }
    out.last.assign(path.substr(last));
    out.valid = true;
    // The directory part: everything before the last separator.
    const std::size_t end = last > 0 ? last - 1 : 0;
    const std::string_view dirs = path.substr(0, end);
    if (drive_before >= 0 && out.drive == drive_before && dirs == text_) {
        // The directory of the split before, written the same (the walk's
        // second pass there): its names stand.
        drive_ = out.drive;
        out.valid = valid_;
        return out;
    }

    // The first names the last split read, where this part is written the
    // same up to a separator after them, are in place: reading goes on
    // from there.
    std::size_t at = 0;
    std::size_t shared = 0;
    const auto ends_at = [&](std::size_t e) {
        return e <= dirs.size() && (e == dirs.size() || is_separator(dirs[e]));
    };
    if (drive_before >= 0 && out.drive == drive_before && !ends_.empty() && ends_at(ends_.back()) &&
        std::memcmp(text_.data(), dirs.data(), ends_.back()) == 0) {
        // All of them: the same directory, or one below it.
        shared = ends_.size();
        at = ends_.back();
    } else if (drive_before >= 0 && out.drive == drive_before) {
        for (std::size_t from = 0; shared < ends_.size(); ++shared) {
            const std::size_t e = ends_[shared];
            if (e > dirs.size() || (e < dirs.size() && !is_separator(dirs[e])) ||
                std::memcmp(text_.data() + from, dirs.data() + from, e - from) != 0)
                break;
            from = e;
            at = e;
        }
    }
    kept = shared;
    unchanged = shared;
    ends_.resize(shared);
    text_.resize(at);
    if (at < dirs.size())
        text_.append(dirs.substr(at));
    drive_ = out.drive;
    bool recording = true;  // whether ends_ still follows the names

    const bool slashes = end > at && std::memchr(dirs.data() + at, '/', end - at) != nullptr;
    while (at < end) {
        std::size_t sep = at;
        if (slashes) {
            while (sep < end && !is_separator(dirs[sep]))
                ++sep;
        } else if (const void* b = std::memchr(dirs.data() + at, '\\', end - at)) {
            sep = static_cast<std::size_t>(static_cast<const char*>(b) - dirs.data());
        } else {
            sep = end;
        }
        const std::string_view comp = dirs.substr(at, sep - at);
        at = sep + 1;
        if (comp.empty() || comp == ".")
            continue;
        if (comp == "..") {
            if (kept > 0)
                --kept;
            unchanged = std::min(unchanged, kept);
            // The names from here on may be written over: none is known.
            ends_.resize(std::min(ends_.size(), kept));
            recording = false;
            continue;
        }
        // A platform name never ends in a blank: such a component names
        // nothing.
        if (comp.back() == ' ') {
            out.valid = false;
            recording = false;
        }
        // The walk asks below the directory it asked for before: most names
        // are already in place.
        unchanged = std::min(unchanged, kept);
        if (kept < out.dirs.size()) {
            if (out.dirs[kept] != comp)
                out.dirs[kept].assign(comp);
        } else {
            out.dirs.emplace_back(comp);
        }
        ++kept;
        if (recording)
            ends_.push_back(sep);
    }
    return done();
}

OpenedDir open_platform_dir(int root_fd, const std::string& root_path,
                            const std::vector<std::string>& dirs, bool need_host_path,
                            bool single_step) {
    OpenedDir out;
    if (root_fd < 0) {
        out.error = ENOENT;
        return out;
    }
    for (const auto& d : dirs) {
        if (d.find('/') != std::string::npos || d == "." || d == ".." || !platform_name(d)) {
            out.error = ENOENT;
            return out;
        }
    }
    if (dirs.empty()) {
        out.fd.reset(::openat(root_fd, ".", kDirFlags));
        if (!out.fd.valid())
            out.error = errno;
        out.host_path = root_path;
        return out;
    }
    if (!single_step) {
        std::string rel;
        for (const auto& d : dirs) {
            if (!rel.empty())
                rel += '/';
            rel += d;
        }
        const int fd = open_beneath(root_fd, rel);
        if (fd >= 0) {
            out.fd.reset(fd);
            out.rel = rel;
            if (need_host_path) {
                out.host_path = root_path;
                if (out.host_path.empty() || out.host_path.back() != '/')
                    out.host_path += '/';
                out.host_path += rel;
            }
            return out;
        }
        // No permission or no descriptor stands; anything else (a name spelt
        // otherwise, a host without the call) goes on to the lookup below.
        if (errno == EACCES || errno == EPERM || errno == EMFILE || errno == ENFILE ||
            errno == ENOMEM) {
            out.error = errno;
            return out;
        }
    }
    // Component by component: each exactly, then ignoring case.
    std::string host = root_path;
    UniqueFd cur(::openat(root_fd, ".", kDirFlags));
    if (!cur.valid()) {
        out.error = errno;
        return out;
    }
    for (const auto& d : dirs) {
        std::string spelt;
        const int next = open_child_dir(cur.get(), d, spelt);
        if (next < 0) {
            out.error = errno;
            return out;
        }
        cur.reset(next);
        if (!out.rel.empty())
            out.rel += '/';
        out.rel += spelt;
        if (spelt != d)
            out.exact = false;
        if (need_host_path) {
            if (host.empty() || host.back() != '/')
                host += '/';
            host += spelt;
        }
    }
    out.fd = std::move(cur);
    out.host_path = std::move(host);
    return out;
}

// An exact name wins over other spellings, and entries of any type count, links included. A
// refused name, no match and a failed scan all give an empty string.
std::string find_name_in(int dir_fd, const std::string& name) {
    if (!platform_name(name) || name.find('/') != std::string::npos || name == "." ||
        name == "..") {
        return {};
    }
    struct stat st;
    if (::fstatat(dir_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return name;
    int scan_fd = ::openat(dir_fd, ".", kDirFlags);
    if (scan_fd < 0)
        return {};
    DIR* dir = ::fdopendir(scan_fd);
    if (!dir) {
        ::close(scan_fd);
        return {};
    }
    std::string found;
    while (const dirent* e = ::readdir(dir)) {
        if (equal_ignoring_ascii_case(name, e->d_name)) {
            found = e->d_name;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

}  // namespace pm
