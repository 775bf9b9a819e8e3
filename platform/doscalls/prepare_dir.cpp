#include "doscalls/prepare_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "doscalls/dir_stream.h"
#include "doscalls/entry_stat.h"
#include "doscalls/find_entry.h"
#include "doscalls/unique_fd.h"

namespace pm {

namespace {

// The directory at rel below root_fd, exactly as spelt: no link followed,
// nothing outside the drive's directory.
int open_below(int root_fd, const std::string& rel) {
    struct open_how how;
    std::memset(&how, 0, sizeof how);
    how.flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    return static_cast<int>(::syscall(SYS_openat2, root_fd, rel.c_str(), &how, sizeof how));
}

// Whether the walk's passes may ask for the entry's record: a hidden name,
// one that is never reported, or a device, pipe or socket is stat'ed only
// when a caller asks for them.
bool wanted(std::string_view name, std::uint8_t type) {
    if (name[0] == '.' || !platform_name(name))
        return false;
    return type == DT_DIR || type == DT_REG || type == DT_LNK || type == DT_UNKNOWN;
}

}  // namespace

std::uint64_t steady_ms() {
    // The coarse clock: a few milliseconds' resolution is plenty for a
    // bound of a second, and it costs a fraction of the fine one.
    struct timespec t;
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
    return static_cast<std::uint64_t>(t.tv_sec) * 1000 +
           static_cast<std::uint64_t>(t.tv_nsec) / 1'000'000;
}

PreparedDir prepare_directory(ReadRequest& request, const PrepareLimits& limits,
                              KernelFs& kernel_fs, LastDevice& device, LocalTimes& times,
                              char* buffer) {
    PreparedDir out;
    out.ticket = request.ticket;
    out.listing = request.into ? request.into : std::make_shared<Listing>();
    if (request.id.rel.empty())
        return out;
    // From the directory it is in, when that is held open: one name to
    // look up. (A name in a listing holds no '/' and is not a dot name.)
    const bool from_parent = request.parent && request.parent->fd.valid();
    UniqueFd fd;
    if (from_parent) {
        const std::size_t slash = request.id.rel.rfind('/');
        const char* leaf = request.id.rel.c_str() + (slash == std::string::npos ? 0 : slash + 1);
        fd.reset(open_below(request.parent->fd.get(), leaf));
    } else if (request.at && request.at->valid()) {
        fd.reset(open_below(request.at->get(), request.id.rel));
    } else {
        return out;
    }
    struct stat st;
    if (!fd.valid()) {
        out.error = errno;
        return out;
    }
    // The open looked the name up: where that brings the attributes, the
    // parent's file system says so (a mount below it is asked again).
    const KernelFs::Kind* parent_fs = device.last(request.parent_dev);
    const bool lookup_attrs = parent_fs && parent_fs->lookup_attrs;
    if (stat_at(fd.get(), "", st, AT_EMPTY_PATH, lookup_attrs) != 0)
        return out;
    if (lookup_attrs && st.st_dev != request.parent_dev && ::fstat(fd.get(), &st) != 0)
        return out;
    // Only a directory the walk enters: one listed with the directory
    // attribute alone.
    if (!S_ISDIR(st.st_mode) || st.st_nlink == 0 || !(st.st_mode & S_IWUSR))
        return out;
    // Its file system, known by its device: the worker's last, as a rule.
    const KernelFs::Kind& fs = device.kind(kernel_fs, st.st_dev, fd.get(), ".");
    if (st.st_dev != request.parent_dev && fs.kernel)
        return out;

    Listing* l = out.listing.get();
    l->reset();
    struct timespec read_at;
    ::clock_gettime(CLOCK_REALTIME, &read_at);
    l->records_at = steady_ms();
    DirStream stream(fd.get(), buffer, fs.reads_whole);
    // Too big to hold (the walk streams it), failed or given up: nothing.
    if (l->fill(stream, limits.max_entries, nullptr, limits.cancel) != Listing::Fill::whole)
        return out;

    FILEFINDBUF rec;
    for (Listing::Entry& entry : l->entries) {
        if (limits.cancel && limits.cancel->load(std::memory_order_relaxed))
            return out;
        const char* name = l->names.data() + entry.offset;
        if (!wanted(l->name(entry), entry.type))
            continue;
        USHORT attrs;
        struct stat est;
        if (!stat_entry(fd.get(), name, st.st_dev, fs.lookup_attrs, kernel_fs, attrs, est))
            continue;  // gone, or not to be looked at: the walk stats it, if asked
        fill_find_record(rec, "", attrs, est, times);
        entry.record = static_cast<std::uint32_t>(l->records.size());
        std::memcpy(l->records.emplace_back().head, &rec, sizeof(Listing::Record::head));
        if ((attrs & (FILE_DIRECTORY | FILE_SYSTEM)) == FILE_DIRECTORY) {
            entry.dir_stat = static_cast<std::uint32_t>(l->dir_stats.size());
            l->dir_stats.push_back(est);
        }
    }
    // ".." is the directory it was opened from, as that was read.
    struct stat parent;
    if (from_parent)
        parent = request.parent->st;
    if (from_parent || ::fstatat(fd.get(), "..", &parent, 0) == 0) {
        fill_find_record(rec, "", dot_attributes(parent), parent, times);
        std::memcpy(l->parent.head, &rec, sizeof l->parent.head);
        fill_find_record(rec, "", dot_attributes(st), st, times);
        std::memcpy(l->self.head, &rec, sizeof l->self.head);
        l->has_dots = true;
    }

    // Moved, not copied: its memory goes back with the listing to the
    // thread that made it.
    l->id = std::move(request.id);
    l->exact = true;
    l->dev = st.st_dev;
    l->ino = st.st_ino;
    l->st = st;
    l->mtime = st.st_mtim;
    l->ctime = st.st_ctim;
    l->prepared = true;
    out.read = true;
    out.usable = settled(st.st_mtim, st.st_ctim, read_at, limits.settle_ns);
    // Kept open for the reads of its subdirectories, and the walk's stats.
    if (limits.holds && !l->dir_stats.empty())
        l->held = limits.holds->hold(fd, st);
    return out;
}

}  // namespace pm
