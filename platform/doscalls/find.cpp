#include "doscalls/find.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "core/clock.h"
#include "core/heartbeat.h"
#include "doscalls/drive_map.h"
#include "doscalls/find_entry.h"
#include "doscalls/find_stop.h"
#include "doscalls/host_path.h"

namespace pm {

namespace {

constexpr std::size_t kSlots = 0xFFFE - 1;  // handles 2 .. 0xFFFE
constexpr HDIR kFirstHandle = 2;

bool same_time(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

std::int64_t ns_of(const struct timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// File systems that the kernel makes up (process and device tables, control
// files): their directories are never walked.
bool is_kernel_magic(unsigned long magic) {
    switch (magic) {
        case 0x9fa0:      // proc
        case 0x62656572:  // sysfs
        case 0x1cd1:      // devpts
        case 0x27e0eb:    // cgroup
        case 0x63677270:  // cgroup2
        case 0x64626720:  // debugfs
        case 0x74726163:  // tracefs
        case 0x73636673:  // securityfs
        case 0x6165676c:  // pstore
        case 0xcafe4a11:  // bpf
        case 0x62656570:  // configfs
        case 0x65735543:  // fusectl
        case 0x19800202:  // mqueue
        case 0x958458f6:  // hugetlbfs
        case 0x0187:      // autofs
        case 0x42494e4d:  // binfmt_misc
        case 0xde5e81e4:  // efivarfs
        case 0xf97cff8c:  // selinuxfs
        case 0x43415d53:  // smackfs
        case 0x6e736673:  // nsfs
        case 0x7655821:   // resctrl
            return true;
        default:
            return false;
    }
}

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

// ---- Enumeration ----------------------------------------------------------

Enumeration::Enumeration(Find& owner, UniqueFd dir, const struct stat& dir_st, bool is_root,
                         std::string_view spec, USHORT filter,
                         std::shared_ptr<const Listing> cached)
    : owner_(owner),
      serial_(++owner.serial_),
      fd_(std::move(dir)),
      dfd_(fd_.get()),
      dir_st_(dir_st),
      cached_(std::move(cached)),
      spec_(spec),
      filter_(filter),
      dots_(is_root ? 0 : 2) {
    if (cached_) {
        dfd_ = cached_->fd.get();
        use_records_ = cached_->serial + 1 == serial_ && !cached_->records.empty();
        return;
    }
    ::clock_gettime(CLOCK_REALTIME, &read_at_);
    buf_ = owner_.take_buffer();
    streaming_ = true;
    recording_ = owner_.take_listing();
    recording_->dev = dir_st.st_dev;
    recording_->ino = dir_st.st_ino;
    recording_->mtime = dir_st.st_mtim;
    recording_->ctime = dir_st.st_ctim;
    recording_->serial = serial_;
    recording_->records_at = svc<Clock>().now_ms();
    ++owner_.reads_;
}

void Enumeration::describe(int drive, const std::vector<std::string>& dirs, const std::string& rel,
                           bool exact) {
    if (!recording_)
        return;
    recording_->drive = drive;
    recording_->dirs = dirs;
    recording_->rel = rel;
    recording_->exact = exact;
}

Enumeration::~Enumeration() {
    if (buf_)
        owner_.give_buffer(std::move(buf_));
}

namespace {

// The record the host's getdents64 gives.
struct HostDirent {
    std::uint64_t ino;
    std::int64_t off;
    unsigned short reclen;
    unsigned char type;
    char name[1];
};

}  // namespace

bool Enumeration::next_raw(const char*& name, std::size_t& len, std::uint8_t& type) {
    if (cached_) {
        if (pos_ >= cached_->entries.size())
            return false;
        cur_ = pos_;
        in_listing_ = true;
        const Listing::Entry& e = cached_->entries[pos_++];
        name = cached_->names.data() + e.offset;
        len = e.length;
        type = e.type;
        return true;
    }
    while (streaming_) {
        if (buf_pos_ >= buf_len_) {
            // One pass over the directory, a buffer at a time.
            const long n = ::syscall(SYS_getdents64, fd_.get(), buf_.get(), Find::kReadBuffer);
            if (n <= 0) {
                // The end of the directory: a complete listing may be kept. A
                // read error (the directory removed, say) keeps nothing.
                if (n == 0 && recording_) {
                    // The descriptor goes with the listing: this pass needs
                    // it no more.
                    recording_->fd = std::move(fd_);
                    owner_.offer_listing(std::move(recording_), read_at_);
                }
                recording_.reset();
                streaming_ = false;
                owner_.give_buffer(std::move(buf_));
                return false;
            }
            buf_len_ = static_cast<std::size_t>(n);
            buf_pos_ = 0;
        }
        const auto* e = reinterpret_cast<const HostDirent*>(buf_.get() + buf_pos_);
        buf_pos_ += e->reclen;
        const char* n = e->name;
        if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0')))
            continue;
        const std::size_t l = std::strlen(n);
        in_listing_ = false;
        if (recording_) {
            if (recording_->entries.size() >= owner_.listing_limit()) {
                recording_.reset();  // too big to keep: stream only
            } else {
                cur_ = recording_->entries.size();
                in_listing_ = true;
                recording_->entries.push_back({static_cast<std::uint32_t>(recording_->names.size()),
                                               static_cast<std::uint16_t>(l), e->type,
                                               Listing::kNoRecord});
                recording_->names.append(n, l + 1);
            }
        }
        name = n;
        len = l;
        type = e->type;
        return true;
    }
    return false;
}

void Enumeration::keep(const FILEFINDBUF& rec) {
    if (!recording_ || !in_listing_)
        return;
    recording_->entries[cur_].record = static_cast<std::uint32_t>(recording_->records.size());
    Listing::Record& r = recording_->records.emplace_back();
    std::memcpy(r.head, &rec, sizeof r.head);
}

bool Enumeration::take(const char* name, std::string_view view, std::uint8_t type,
                       FILEFINDBUF& rec) {
    const bool hidden = name[0] == '.';
    if (hidden && !(filter_ & FILE_HIDDEN))
        return false;
    // The entry's own type drops, without a stat, what the filter refuses.
    switch (type) {
        case DT_DIR:
            if (!(filter_ & FILE_DIRECTORY))
                return false;
            break;
        case DT_REG:
        case DT_LNK:
        case DT_UNKNOWN:
            break;
        default:
            if (!(filter_ & FILE_SYSTEM))
                return false;
            break;
    }
    if (use_records_ && in_listing_) {
        // The pass right before stat'ed this entry, a moment ago: its record
        // answers.
        const std::uint32_t r = cached_->entries[cur_].record;
        if (r != Listing::kNoRecord && now_ >= cached_->records_at &&
            now_ - cached_->records_at <= Find::kKeptRecordMs) {
            const Listing::Record& kept = cached_->records[r];
            std::memcpy(&rec, kept.head, sizeof kept.head);
            ++owner_.record_reuses_;
            if (!passes_filter(rec.attrFile, filter_))
                return false;
            fill_find_name(rec, view);
            return true;
        }
    }
    const int dfd = dfd_;
    struct stat st;
    if (::fstatat(dfd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;  // gone
    USHORT attrs = hidden ? FILE_HIDDEN : 0;
    if (S_ISLNK(st.st_mode)) {
        // A link is never followed: one to a directory is a system entry, as
        // is a dangling one; one to a file is that file.
        struct stat target;
        if (::fstatat(dfd, name, &target, 0) == 0) {
            st = target;
            if (S_ISDIR(target.st_mode)) {
                attrs |= FILE_DIRECTORY | FILE_SYSTEM;
            } else if (!S_ISREG(target.st_mode)) {
                attrs |= FILE_SYSTEM;
            }
        } else {
            attrs |= FILE_SYSTEM;
        }
    } else if (S_ISDIR(st.st_mode)) {
        attrs |= FILE_DIRECTORY;
        if (st.st_dev != dir_st_.st_dev && owner_.kernel_fs(st.st_dev, dfd, name))
            attrs |= FILE_SYSTEM;
    } else if (!S_ISREG(st.st_mode)) {
        attrs |= FILE_SYSTEM;
    }
    if (!(st.st_mode & S_IWUSR))
        attrs |= FILE_READONLY;
    if (passes_filter(attrs, filter_)) {
        fill_find_record(rec, view, attrs, st, owner_.times_);
        keep(rec);
        return true;
    }
    if (recording_ && in_listing_) {
        // Not returned here, but perhaps by the next pass.
        FILEFINDBUF scratch;
        fill_find_record(scratch, "", attrs, st, owner_.times_);
        keep(scratch);
    }
    return false;
}

bool Enumeration::next(FILEFINDBUF& rec) {
    while (!done_) {
        if (dots_ > 0) {
            const char* name = dots_ == 2 ? "." : "..";
            --dots_;
            if (!(filter_ & FILE_DIRECTORY) || !spec_.match(name))
                continue;
            // "." is the directory as DosFindFirst found it; ".." is looked at.
            struct stat st = dir_st_;
            if (dots_ == 0 && ::fstatat(dfd_, name, &st, 0) != 0)
                continue;
            USHORT attrs = FILE_DIRECTORY;
            if (!(st.st_mode & S_IWUSR))
                attrs |= FILE_READONLY;
            fill_find_record(rec, name, attrs, st, owner_.times_);
            return true;
        }
        const char* name;
        std::size_t len;
        std::uint8_t type;
        if (!next_raw(name, len, type)) {
            done_ = true;
            break;
        }
        // A name with a backslash or a trailing blank is not the platform's.
        const std::string_view view(name, len);
        if (!platform_name(view) || !spec_.match(view))
            continue;
        if (take(name, view, type, rec))
            return true;
    }
    return false;
}

// ---- Find -----------------------------------------------------------------

Find::Find() = default;

Find::~Find() {
    // Enumerations give their buffers back: they go before the pool does.
    system_.reset();
    slots_.clear();
}

std::unique_ptr<char[]> Find::take_buffer() {
    if (buffers_.empty())
        return std::make_unique<char[]>(kReadBuffer);
    auto b = std::move(buffers_.back());
    buffers_.pop_back();
    return b;
}

void Find::give_buffer(std::unique_ptr<char[]> b) {
    if (b && buffers_.size() < 8)
        buffers_.push_back(std::move(b));
}

std::size_t Find::open_enumerations() const {
    std::size_t n = system_ ? 1 : 0;
    for (const auto& s : slots_)
        n += s ? 1 : 0;
    return n;
}

bool Find::kernel_fs(dev_t dev, int at_fd, const char* name) {
    const auto it = kernel_fs_.find(dev);
    if (it != kernel_fs_.end())
        return it->second;
    UniqueFd fd(::openat(at_fd, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct statfs sf;
    if (!fd.valid() || ::fstatfs(fd.get(), &sf) != 0)
        return false;  // not remembered
    const bool kernel = is_kernel_magic(static_cast<unsigned long>(sf.f_type));
    kernel_fs_.emplace(dev, kernel);
    return kernel;
}

void Find::offer_listing(std::unique_ptr<Listing> l, const struct timespec& read_at) {
    // Timestamps move in steps: a change made in the same step as the read
    // would leave them as they were. Only a directory settled for longer
    // than that is kept, so that any later change shows.
    const std::int64_t limit = ns_of(read_at) - settle_ns_;
    if (ns_of(l->mtime) > limit || ns_of(l->ctime) > limit)
        return;
    // The listing it replaces, if nobody else holds it, gives its memory to
    // the next one.
    if (last_ && last_.use_count() == 1) {
        spare_ = std::const_pointer_cast<Listing>(last_);
        spare_->fd.reset();
    }
    last_ = std::shared_ptr<const Listing>(std::move(l));
}

std::unique_ptr<Listing> Find::take_listing() {
    auto l = std::make_unique<Listing>();
    if (spare_) {
        l->names.swap(spare_->names);
        l->entries.swap(spare_->entries);
        l->dirs.swap(spare_->dirs);
        l->records.swap(spare_->records);
        l->names.clear();
        l->entries.clear();
        l->records.clear();
        l->dirs.clear();
        spare_.reset();
    }
    return l;
}

Enumeration* Find::lookup(HDIR h) const {
    if (h == HDIR_SYSTEM)
        return system_.get();
    if (h < kFirstHandle || h == HDIR_CREATE)
        return nullptr;
    const std::size_t i = h - kFirstHandle;
    return i < slots_.size() ? slots_[i].get() : nullptr;
}

void Find::release(HDIR h) {
    if (h == HDIR_SYSTEM) {
        system_.reset();
        return;
    }
    const std::size_t i = h - kFirstHandle;
    if (h >= kFirstHandle && i < slots_.size())
        slots_[i].reset();
}

USHORT Find::fill(Enumeration& e, PFILEFINDBUF buf, USHORT cb, PUSHORT count) {
    const std::size_t room = cb / sizeof(FILEFINDBUF);
    const std::size_t want = std::min<std::size_t>(*count, room);
    USHORT got = 0;
    Heartbeat& heart = svc<Heartbeat>();
    if (e.uses_records())
        e.set_now(svc<Clock>().now_ms());
    // Each entry is a beat of the long work; a stop ends the answer here.
    while (got < want && e.next(buf[got])) {
        ++got;
        if (!heart.beat())
            break;
    }
    *count = got;
    return got ? NO_ERROR : ERROR_NO_MORE_FILES;
}

bool Find::matches_last(int drive, const std::vector<std::string>& dirs, int root,
                        struct stat& st) const {
    if (!last_ || !last_->exact || last_->drive != drive || last_->dirs != dirs)
        return false;
    const int r = dirs.empty() ? ::fstat(root, &st)
                               : ::fstatat(root, last_->rel.c_str(), &st, AT_SYMLINK_NOFOLLOW);
    return r == 0 && S_ISDIR(st.st_mode) && st.st_nlink > 0 && last_->dev == st.st_dev &&
           last_->ino == st.st_ino && same_time(last_->mtime, st.st_mtim) &&
           same_time(last_->ctime, st.st_ctim);
}

USHORT Find::start(const PlatformPath& path, USHORT attrs, std::unique_ptr<Enumeration>& e) {
    DriveMap& map = svc<DriveMap>();
    int root = map.root_fd(path.drive, path.dirs.empty());  // the root follows the drive's path
    if (root < 0)
        return ERROR_NO_MORE_FILES;  // a drive without a medium
    const bool is_root = path.dirs.empty();
    struct stat st;
    // The directory read last, found again where it was and unchanged since:
    // its listing serves this pass too.
    if (matches_last(path.drive, path.dirs, root, st)) {
        ++reuses_;
        e = std::make_unique<Enumeration>(*this, UniqueFd(), st, is_root, path.last, attrs, last_);
        return NO_ERROR;
    }
    OpenedDir dir;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt == 1) {
            // The drive's directory may have been removed and made anew.
            root = map.root_fd(path.drive, true);
            if (root < 0)
                return ERROR_NO_MORE_FILES;
        }
        dir = open_platform_dir(root, map.root(path.drive), path.dirs, false, single_step_);
        if (!dir.fd.valid()) {
            if (dir.error == ENOENT)
                continue;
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
    if (kernel_fs(st.st_dev, dir.fd.get(), "."))
        return ERROR_ACCESS_DENIED;
    std::shared_ptr<const Listing> cached;
    if (last_ && last_->dev == st.st_dev && last_->ino == st.st_ino &&
        same_time(last_->mtime, st.st_mtim) && same_time(last_->ctime, st.st_ctim)) {
        cached = last_;
        ++reuses_;
    }
    e = std::make_unique<Enumeration>(*this, std::move(dir.fd), st, is_root, path.last, attrs,
                                      std::move(cached));
    e->describe(path.drive, path.dirs, dir.rel, dir.exact);
    return NO_ERROR;
}

USHORT Find::first(PCSZ spec, PHDIR phdir, USHORT attrs, PFILEFINDBUF buf, USHORT cb,
                   PUSHORT count) {
    if (!spec || !phdir || !buf || !count || *count == 0)
        return ERROR_INVALID_PARAMETER;
    if (cb < sizeof(FILEFINDBUF))
        return ERROR_BUFFER_OVERFLOW;
    const HDIR requested = *phdir;
    if (requested != HDIR_CREATE && requested != HDIR_SYSTEM) {
        // An open handle may be used again: its enumeration starts over.
        if (!lookup(requested))
            return ERROR_INVALID_HANDLE;
        release(requested);
    } else if (requested == HDIR_SYSTEM) {
        system_.reset();
    }

    DriveMap& map = svc<DriveMap>();
    map.ensure_loaded();
    const PlatformPath path = split_platform_path(spec, map.current());
    if (!path.valid || !map.mapped(path.drive))
        return ERROR_PATH_NOT_FOUND;
    std::unique_ptr<Enumeration> e;
    if (const USHORT rc = start(path, attrs, e); rc != NO_ERROR)
        return rc;
    if (const USHORT rc = fill(*e, buf, cb, count); rc != NO_ERROR) {
        return e->has_wildcards() ? rc : ERROR_FILE_NOT_FOUND;
    }

    if (requested == HDIR_SYSTEM) {
        system_ = std::move(e);
        return NO_ERROR;
    }
    if (requested != HDIR_CREATE) {
        slots_[requested - kFirstHandle] = std::move(e);  // the handle goes on
        return NO_ERROR;
    }
    for (std::size_t tries = 0; tries < kSlots; ++tries) {
        const std::size_t i = (next_slot_ + tries) % kSlots;
        if (i >= slots_.size())
            slots_.resize(i + 1);
        if (slots_[i])
            continue;
        // Handles go round the whole range before one is given again, so a
        // stale handle seldom meets a new enumeration in its slot.
        slots_[i] = std::move(e);
        next_slot_ = i + 1;
        *phdir = static_cast<HDIR>(kFirstHandle + i);
        return NO_ERROR;
    }
    *count = 0;
    return ERROR_NO_MORE_SEARCH_HANDLES;
}

USHORT Find::next(HDIR hdir, PFILEFINDBUF buf, USHORT cb, PUSHORT count) {
    Enumeration* e = lookup(hdir);
    if (!e)
        return ERROR_INVALID_HANDLE;
    if (!buf || !count || *count == 0)
        return ERROR_INVALID_PARAMETER;
    if (cb < sizeof(FILEFINDBUF))
        return ERROR_BUFFER_OVERFLOW;
    const USHORT rc = fill(*e, buf, cb, count);
    if (rc != NO_ERROR)
        release(hdir);  // the enumeration is over
    return rc;
}

USHORT Find::close(HDIR hdir) {
    if (!lookup(hdir))
        return ERROR_INVALID_HANDLE;
    release(hdir);
    return NO_ERROR;
}

}  // namespace pm

extern "C" {

USHORT APIENTRY DosFindFirst(PCSZ pszFSpec, PHDIR phdir, USHORT usAttribute, PFILEFINDBUF pfindbuf,
                             USHORT cbBuf, PUSHORT pcSearch, ULONG ulReserved) {
    if (ulReserved != 0)
        return ERROR_INVALID_PARAMETER;
    if (const auto rc = pm::find_first_during_work(pszFSpec, phdir, pfindbuf, cbBuf, pcSearch))
        return *rc;
    return pm::svc<pm::Find>().first(pszFSpec, phdir, usAttribute, pfindbuf, cbBuf, pcSearch);
}

USHORT APIENTRY DosFindNext(HDIR hdir, PFILEFINDBUF pfindbuf, USHORT cbBuf, PUSHORT pcSearch) {
    if (const auto rc = pm::find_next_during_work(hdir, pfindbuf, cbBuf, pcSearch))
        return *rc;
    return pm::svc<pm::Find>().next(hdir, pfindbuf, cbBuf, pcSearch);
}

USHORT APIENTRY DosFindClose(HDIR hdir) {
    return pm::svc<pm::Find>().close(hdir);
}

}  // extern "C"
