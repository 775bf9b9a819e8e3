#include "doscalls/find.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "core/clock.h"
#include "core/heartbeat.h"
#include "doscalls/drive_map.h"
#include "doscalls/find_notes.h"
#include "doscalls/find_stop.h"
#include "doscalls/host_path.h"

namespace pm {

namespace {

// Running out of descriptors is told as running out of search handles, since an open enumeration
// may hold one. Whatever is not listed, such as ENOENT or ENOTDIR, counts as a missing path.
USHORT error_of_lookup(int err) {
    switch (err) {
        case EACCES:
        case EPERM:
            return ERROR_ACCESS_DENIED;
        case EMFILE:
        case ENFILE:
            return ERROR_NO_MORE_SEARCH_HANDLES;
        case ENOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        default:
            return ERROR_PATH_NOT_FOUND;
    }
}

}  // namespace

Find::Find()
    : clock_(svc<Clock>()),
      drives_(svc<DriveMap>()),
      heart_(svc<Heartbeat>()),
      zone_(std::make_shared<LocalZone>()),
      kernel_fs_(std::make_shared<KernelFs>()),
      readahead_(std::make_unique<ReadAhead>(readahead_workers_from_environment(), kernel_fs_,
                                             listings_, ReadAheadSettings{}, zone_)) {}

// handles_ is declared first and would be destroyed last, after the buffers its enumerations give
// back, so the order is set by hand.
Find::~Find() {
    // Enumerations give their buffers back: they go before the pool does.
    handles_.clear();
    readahead_.reset();
}

// The value lives twice: listing_complete() uses settle_ns_ for the cache, the read-ahead uses its
// own settings. Both must change together.
void Find::set_settle_ns(std::int64_t ns) {
    settle_ns_ = ns;
    ReadAheadSettings s = readahead_->settings();
    s.settle_ns = ns;
    readahead_->set(s);
}

void Find::set_listing_limit(std::size_t entries) {
    listing_limit_ = entries;
    ReadAheadSettings s = readahead_->settings();
    s.listing_limit = entries;
    readahead_->set(s);
}

void Find::set_readahead(ReaderCount workers) {
    const ReadAheadSettings s = readahead_->settings();
    readahead_.reset();
    readahead_ = std::make_unique<ReadAhead>(workers, kernel_fs_, listings_, s, zone_);
}

// The settle time and listing limit in s are overridden by the values kept here.
void Find::set_readahead_settings(const ReadAheadSettings& s) {
    ReadAheadSettings t = s;
    t.settle_ns = settle_ns_;
    t.listing_limit = listing_limit_;
    readahead_->set(t);
}

std::unique_ptr<GivenDirs> Find::take_given_dirs() {
    if (given_dirs_.empty())
        return std::unique_ptr<GivenDirs>(new (std::nothrow) GivenDirs);
    std::unique_ptr<GivenDirs> g = std::move(given_dirs_.back());
    given_dirs_.pop_back();
    return g;
}

void Find::give_given_dirs(std::unique_ptr<GivenDirs> g) {
    // As many as are ever in use at once are kept: one per open directory pass.
    if (given_dirs_.size() < 64) {
        try {
            given_dirs_.push_back(std::move(g));
        } catch (const std::bad_alloc&) {
            // Not kept: freed.
        }
    }
}

void Find::listing_complete(std::shared_ptr<Listing> l, const struct timespec& read_at) {
    try {
        readahead_->listed(*l);
    } catch (...) {
        // No memory to plan its subdirectories: the walk reads them itself.
    }
    cache_.offer(std::move(l), read_at, settle_ns_, clock_.now_ms());
}

UniqueFd Find::reopen(const DirId& id, const struct stat& st) {
    DriveMap& map = drives_;
    const int root = map.root_fd(id.drive);
    if (root < 0)
        return UniqueFd();
    PlatformPath path;
    const std::string& rel = id.rel;
    for (std::size_t at = 0; at < rel.size();) {
        const std::size_t slash = std::min(rel.find('/', at), rel.size());
        path.dirs.emplace_back(rel.substr(at, slash - at));
        at = slash + 1;
    }
    OpenedDir dir = open_dir(root, map.root(id.drive), path.dirs);
    struct stat now;
    if (!dir.fd.valid() || ::fstat(dir.fd.get(), &now) != 0 || now.st_dev != st.st_dev ||
        now.st_ino != st.st_ino) {
        return UniqueFd();
    }
    return std::move(dir.fd);
}

OpenedDir Find::open_dir(int root, const std::string& root_path,
                         const std::vector<std::string>& dirs) {
    OpenedDir dir = open_platform_dir(root, root_path, dirs, false, single_step_);
    if (dir.fd.valid() || (dir.error != EMFILE && dir.error != ENFILE))
        return dir;
    // Out of descriptors: the read-ahead's workers let go of theirs, and the
    // walk tries once more before it gives the directory up.
    if (!readahead_->give_way(false))
        return dir;
    dir = open_platform_dir(root, root_path, dirs, false, single_step_);
    readahead_->resume();
    return dir;
}

void Find::release(HDIR h) {
    forget_open(h);
    handles_.release(h);
    if (handles_.open() == 0)
        readahead_->walk_quiet();
}

USHORT Find::fill(Enumeration& e, PFILEFINDBUF buf, USHORT cb, PUSHORT count,
                  std::uint64_t now_ms) {
    const std::size_t room = cb / sizeof(FILEFINDBUF);
    const std::size_t want = std::min<std::size_t>(*count, room);
    USHORT got = 0;
    Heartbeat& heart = heart_;
    e.begin_call(now_ms);
    // Each entry is a beat of the long work; a stop ends the answer here.
    while (got < want && e.next(buf[got])) {
        ++got;
        if (!heart.beat())
            break;
    }
    *count = got;
    return got ? NO_ERROR : ERROR_NO_MORE_FILES;
}

Enumeration* Find::open_parent(const PlatformPath& path) {
    if (path.dirs.empty())
        return nullptr;
    // The parent's path is the start of this one's, this long: the others
    // open are told by that.
    const std::size_t n = path.dirs.size() - 1;
    const std::size_t length = path.rel.size() - path.dirs.back().size() - (n > 0 ? 1 : 0);
    for (const OpenDir& d : open_dirs_) {
        if (d.handle != 0 && d.id.rel.size() == length && d.exact && d.id.drive == path.drive &&
            std::memcmp(d.id.rel.data(), path.rel.data(), length) == 0)
            return handles_.lookup(d.handle);
    }
    return nullptr;
}

void Find::note_open(HDIR h, const PlatformPath& path, bool exact) {
    // A place an ended enumeration left keeps its memory for the next.
    OpenDir* d = nullptr;
    for (OpenDir& o : open_dirs_) {
        if (o.handle == 0) {
            d = &o;
            break;
        }
    }
    try {
        if (!d)
            d = &open_dirs_.emplace_back();
        d->id.drive = path.drive;
        d->id.rel.assign(path.rel);
    } catch (const std::bad_alloc&) {
        // Unknown as a parent: its subdirectories are found from the drive's.
        return;
    }
    d->handle = h;
    d->exact = exact;
}

void Find::forget_open(HDIR h) {
    for (OpenDir& d : open_dirs_) {
        if (d.handle == h) {
            d.handle = 0;
            return;
        }
    }
}

USHORT Find::start(const PlatformPath& path, USHORT attrs, EnumerationPtr& e) {
    DriveMap& map = drives_;
    // The drive's directory; at the root, the drive follows its path.
    int root = map.root_fd(path.drive, path.dirs.empty());
    if (root < 0)
        return ERROR_NO_MORE_FILES;  // a drive without a medium
    const bool is_root = path.dirs.empty();
    struct stat st;
    const std::uint64_t now = start_ms_;
    started_exact_ = true;

    // The walk's way down: the parent directory's enumeration is open, and
    // its last answer was this directory, stat'ed a moment ago. Then the
    // directory is opened from the parent's descriptor and needs no stat of
    // its own, and ".." is the parent as found.
    Enumeration* parent = open_parent(path);
    const struct stat* known = parent ? parent->last_directory(path.dirs.back(), now) : nullptr;
    const bool parent_young = parent && now >= parent->directory_stat_at() &&
                              now - parent->directory_stat_at() <= kKeptRecordMs;
    const auto with_parent = [&] {
        if (parent_young)
            e->set_parent_stat(parent->directory_stat());
    };

    // Where the parent is open, the directory is looked at from it: one
    // name to look up, not the whole path from the drive's directory.
    // (A parent answered from a prepared listing holds a descriptor only
    // when its reader kept the directory open; else one is opened for it
    // only when a directory is read afresh from it.)
    const int parent_fd = parent ? parent->open_directory_fd() : -1;
    const char* name = is_root ? "" : path.dirs.back().c_str();

    // 1. The directory read last, found again where it was and unchanged
    // since: its listing serves this pass too.
    if (std::shared_ptr<const Listing> last = cache_.find(path.drive, path.rel, root, parent_fd,
                                                          name, known, now, kKeptRecordMs, st)) {
        ++reuses_;
        e = make_enumeration(std::move(last), st, is_root, path.last, attrs);
        with_parent();
        return NO_ERROR;
    }

    // 2. The read-ahead's listing, if the directory is still the one it read
    // and unchanged since.
    std::shared_ptr<const Listing> ready;
    if (readahead_->workers() > 0) {
        try {
            ready = readahead_->claim(DirId::of(path.drive, path.dirs), root);
        } catch (...) {
            ready = nullptr;  // no memory for the plan: the walk reads it itself
        }
    }
    if (ready) {
        // The parent's answer of a moment ago (its own stat, or a record
        // still young) stands for the check, as it does for the listing
        // kept from the pass before: a change since goes unseen no longer
        // than a young record's does. Else the directory is looked at now.
        int r;
        if (known && unchanged_since(*ready, *known)) {
            st = *known;
            r = 0;
        } else if (is_root)
            r = ::fstat(root, &st);
        else if (parent_fd >= 0)
            r = ::fstatat(parent_fd, name, &st, AT_SYMLINK_NOFOLLOW);
        else
            r = ::fstatat(root, ready->id.rel.c_str(), &st, AT_SYMLINK_NOFOLLOW);
        if (r == 0 && unchanged_since(*ready, st)) {
            ++prepared_used_;
            cache_.keep(ready, now);
            e = std::make_unique<Enumeration>(*this, std::move(ready), st, is_root, path.last,
                                              attrs);
            with_parent();
            return NO_ERROR;
        }
        ++prepared_stale_;
    }

    // 3. The directory itself: from the parent's descriptor when it is open,
    // else looked up from the drive's directory.
    if (parent && !single_step_) {
        if (const USHORT rc = start_below(*parent, path, attrs, known, e); rc != kNotStarted) {
            if (rc == NO_ERROR)
                with_parent();
            return rc;
        }
    }
    OpenedDir dir;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt == 1) {
            // The drive's directory may have been removed and made anew.
            root = map.root_fd(path.drive, true);
            if (root < 0)
                return ERROR_NO_MORE_FILES;
        }
        dir = open_dir(root, map.root(path.drive), path.dirs);
        if (!dir.fd.valid()) {
            if (dir.error == ENOENT)
                continue;
            // There but not to be opened (no permission, no descriptor):
            // long work tells the user it was not searched.
            if (dir.error != ENOTDIR)
                svc<FindNotes>().unreadable(std::to_string(path.drive) + ":" +
                                            DirId::of(path.drive, path.dirs).rel);
            return error_of_lookup(dir.error);
        }
        if (::fstat(dir.fd.get(), &st) != 0)
            return ERROR_PATH_NOT_FOUND;
        if (st.st_nlink > 0)
            break;
        dir.fd.reset();  // a directory that has been removed
    }
    if (!dir.fd.valid())
        return is_root ? ERROR_NO_MORE_FILES : ERROR_PATH_NOT_FOUND;
    if (fs_kind(st.st_dev, dir.fd.get()).kernel)
        return ERROR_ACCESS_DENIED;
    started_exact_ = dir.exact;
    // Found by another spelling, the directory may still be the one read last.
    if (std::shared_ptr<const Listing> last = cache_.same_as(st)) {
        ++reuses_;
        started_exact_ = false;
        e = make_enumeration(std::move(last), st, is_root, path.last, attrs, std::move(dir.fd));
        with_parent();
        return NO_ERROR;
    }
    e = make_enumeration(std::move(dir.fd), st, is_root, path.last, attrs);
    e->describe(path.drive, dir.rel, dir.exact);
    with_parent();
    return NO_ERROR;
}

USHORT Find::start_below(Enumeration& parent, const PlatformPath& path, USHORT attrs,
                         const struct stat* known, EnumerationPtr& e) {
    const int pfd = parent.directory_fd();
    if (pfd < 0)
        return kNotStarted;
    const std::string& name = path.dirs.back();
    std::string& spelt = spelt_;
    UniqueFd fd(open_child_dir(pfd, name, spelt));
    if (!fd.valid() && (errno == EMFILE || errno == ENFILE) && readahead_->give_way(false)) {
        fd.reset(open_child_dir(pfd, name, spelt));
        readahead_->resume();
    }
    if (!fd.valid())
        return kNotStarted;  // the lookup from the drive's directory tells why
    struct stat st;
    if (known && spelt == name)
        st = *known;
    else if (::fstat(fd.get(), &st) != 0)
        return kNotStarted;
    if (!S_ISDIR(st.st_mode) || st.st_nlink == 0)
        return kNotStarted;
    if (fs_kind(st.st_dev, fd.get()).kernel)
        return ERROR_ACCESS_DENIED;
    started_exact_ = spelt == name;
    if (!started_exact_) {
        if (std::shared_ptr<const Listing> last = cache_.same_as(st)) {
            ++reuses_;
            e = make_enumeration(std::move(last), st, false, path.last, attrs, std::move(fd));
            return NO_ERROR;
        }
    }
    // Found as spelt: the path as asked for, its last name as found.
    const std::string* rel = &path.rel;
    if (!started_exact_) {
        rel_.assign(path.rel, 0, path.rel.size() - name.size());
        rel_ += spelt;
        rel = &rel_;
    }
    e = make_enumeration(std::move(fd), st, false, path.last, attrs);
    e->describe(path.drive, *rel, started_exact_);
    return NO_ERROR;
}

USHORT Find::first(const FindPath* asked, PHDIR phdir, USHORT attrs, PFILEFINDBUF buf, USHORT cb,
                   PUSHORT count) {
    if (!asked || !phdir || !buf || !count || *count == 0)
        return ERROR_INVALID_PARAMETER;
    if (cb < sizeof(FILEFINDBUF))
        return ERROR_BUFFER_OVERFLOW;
    const HDIR requested = *phdir;
    if (requested != HDIR_CREATE) {
        // An open handle may be used again: its enumeration starts over.
        if (requested != HDIR_SYSTEM && !handles_.lookup(requested))
            return ERROR_INVALID_HANDLE;
        release(requested);
    }

    DriveMap& map = drives_;
    map.ensure_loaded();
    // The path is split into the memory of the call before (a call made
    // meanwhile, by a listener of the heartbeat, splits into memory of its
    // own).
    PathSplitter own;
    struct Splitting {
        bool& busy;
        const bool was;
        std::uint64_t& at;
        const std::uint64_t at_was;
        ~Splitting() {
            busy = was;
            at = at_was;
        }
    } splitting{splitting_, splitting_, start_ms_, start_ms_};
    PathSplitter& splitter = splitting.was ? own : splitter_;
    splitting_ = true;
    const PlatformPath& path = splitter.split(asked->text, map.current(), asked->sep);
    if (!path.valid || !map.mapped(path.drive))
        return ERROR_PATH_NOT_FOUND;
    EnumerationPtr e;
    USHORT rc;
    start_ms_ = clock_.now_ms();
    try {
        rc = start(path, attrs, e);
    } catch (const std::bad_alloc&) {
        // The read-ahead may hold the memory the walk needs: it lets go of
        // everything it holds, and the walk tries once more.
        e.reset();
        if (!readahead_->give_way(true))
            return ERROR_NOT_ENOUGH_MEMORY;
        try {
            rc = start(path, attrs, e);
        } catch (const std::bad_alloc&) {
            rc = ERROR_NOT_ENOUGH_MEMORY;
        }
        readahead_->resume();
    }
    if (rc != NO_ERROR)
        return rc;
    // The records' ages count from before the start (start_ms_), the call's
    // from now: a record is never taken for younger than it is.
    if (const USHORT rc = fill(*e, buf, cb, count, clock_.now_ms()); rc != NO_ERROR)
        return e->has_wildcards() ? rc : ERROR_FILE_NOT_FOUND;
    if (!handles_.place(requested, std::move(e), phdir)) {
        *count = 0;
        return ERROR_NO_MORE_SEARCH_HANDLES;
    }
    note_open(requested == HDIR_CREATE ? *phdir : requested, path, started_exact_);
    if (handles_.open() == 1)
        readahead_->walk_busy();
    return NO_ERROR;
}

USHORT Find::next(HDIR hdir, PFILEFINDBUF buf, USHORT cb, PUSHORT count) {
    Enumeration* e = handles_.lookup(hdir);
    if (!e)
        return ERROR_INVALID_HANDLE;
    if (!buf || !count || *count == 0)
        return ERROR_INVALID_PARAMETER;
    if (cb < sizeof(FILEFINDBUF))
        return ERROR_BUFFER_OVERFLOW;
    const USHORT rc = fill(*e, buf, cb, count, clock_.now_ms());
    if (rc != NO_ERROR)
        release(hdir);  // the enumeration is over
    return rc;
}

USHORT Find::close(HDIR hdir) {
    if (!handles_.lookup(hdir))
        return ERROR_INVALID_HANDLE;
    release(hdir);
    return NO_ERROR;
}

}  // namespace pm

using namespace pm;

extern "C" {

USHORT APIENTRY DosFindFirst(PCSZ pszFSpec, PHDIR phdir, USHORT usAttribute, PFILEFINDBUF pfindbuf,
                             USHORT cbBuf, PUSHORT pcSearch, ULONG ulReserved) {
    if (ulReserved != 0)
        return ERROR_INVALID_PARAMETER;
    // The path is measured once for all that read it.
    const FindPath path = pszFSpec ? FindPath::of(pszFSpec) : FindPath{};
    const FindPath* given = pszFSpec ? &path : nullptr;
    if (const auto rc = find_first_during_work(given, phdir, pfindbuf, cbBuf, pcSearch))
        return *rc;
    const USHORT rc = svc<Find>().first(given, phdir, usAttribute, pfindbuf, cbBuf, pcSearch);
    if (!given)
        return rc;
    if (rc == NO_ERROR)
        note_found_first(path, *phdir, pfindbuf, *pcSearch);
    else
        note_asked_first(path);
    return rc;
}

USHORT APIENTRY DosFindNext(HDIR hdir, PFILEFINDBUF pfindbuf, USHORT cbBuf, PUSHORT pcSearch) {
    if (const auto rc = find_next_during_work(hdir, pfindbuf, cbBuf, pcSearch))
        return *rc;
    const USHORT rc = svc<Find>().next(hdir, pfindbuf, cbBuf, pcSearch);
    if (rc == NO_ERROR)
        note_found_next(hdir, pfindbuf, *pcSearch);
    return rc;
}

// After an enumeration has ended, by itself or by a stop, its handle is already released, and
// closing it answers ERROR_INVALID_HANDLE unless it was opened anew.
USHORT APIENTRY DosFindClose(HDIR hdir) {
    return svc<Find>().close(hdir);
}

}  // extern "C"
