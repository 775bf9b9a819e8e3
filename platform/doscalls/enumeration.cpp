#include "doscalls/enumeration.h"

#include <dirent.h>
#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <new>
#include <string>

#include "core/ascii.h"
#include "core/clock.h"
#include "doscalls/entry_stat.h"
#include "doscalls/find.h"
#include "doscalls/find_entry.h"
#include "doscalls/find_notes.h"
#include "doscalls/prepare_dir.h"

namespace pm {

Enumeration::Enumeration(Find& owner, UniqueFd dir, const struct stat& dir_st, bool is_root,
                         std::string_view spec, USHORT filter)
    : owner_(owner),
      serial_(owner.next_serial()),
      fd_(std::move(dir)),
      dfd_(fd_.get()),
      dir_st_(dir_st),
      spec_(owner.wildcard(spec)),
      filter_(filter),
      dots_(is_root ? 0 : 2) {
    ::clock_gettime(CLOCK_REALTIME, &read_at_);
    buf_ = owner_.take_buffer();
    const KernelFs::Kind& fs = owner_.fs_kind(dir_st.st_dev, fd_.get());
    stream_.emplace(fd_.get(), buf_.get(), fs.reads_whole);
    lookup_attrs_ = fs.lookup_attrs;
    recording_ = owner_.take_listing();
    recording_->dev = dir_st.st_dev;
    recording_->ino = dir_st.st_ino;
    recording_->mtime = dir_st.st_mtim;
    recording_->ctime = dir_st.st_ctim;
    recording_->st = dir_st;
    recording_->serial = serial_;
    recording_->records_at = owner_.start_ms();
    dir_st_at_ = recording_->records_at;
    owner_.count_read();
}

Enumeration::Enumeration(Find& owner, std::shared_ptr<const Listing> listing,
                         const struct stat& dir_st, bool is_root, std::string_view spec,
                         USHORT filter, UniqueFd dir)
    : owner_(owner),
      serial_(owner.next_serial()),
      fd_(std::move(dir)),
      dfd_(listing->stat_fd() >= 0 ? listing->stat_fd() : fd_.get()),
      dir_st_(dir_st),
      cached_(std::move(listing)),
      spec_(owner.wildcard(spec)),
      filter_(filter),
      dots_(is_root ? 0 : 2) {
    if (dfd_ >= 0)
        lookup_attrs_ = owner_.fs_kind(dir_st_.st_dev, dfd_).lookup_attrs;
    // The walk's own records answer only the pass right after the one that
    // made them; the read-ahead's any pass while they are young.
    listed_ = cached_.get();
    listed_cached_ = true;
    listed_end_ = first_matching(*cached_);
    use_records_ = cached_->prepared ? !cached_->records.empty() || cached_->has_dots
                                     : cached_->serial + 1 == serial_ && !cached_->records.empty();
    dir_st_at_ = owner_.start_ms();
}

void Enumeration::set_parent_stat(const struct stat& st) {
    parent_st_ = st;
    has_parent_st_ = true;
}

const struct stat* Enumeration::last_directory(std::string_view name, std::uint64_t now_ms) const {
    if (now_ms < given_at_ || now_ms - given_at_ > Find::kKeptRecordMs)
        return nullptr;
    const std::size_t kept = std::min(given_, kGivenDirs);
    // The walk enters them in the order given, each asked for twice (its two
    // passes): the one found last is looked at first, then those after it.
    for (std::size_t k = 0; k < kept; ++k) {
        std::size_t i = look_from_ + k;
        if (i >= kept)
            i -= kept;
        const GivenDirs::Dir& d = given_dirs_->dirs[i];
        if (d.length == name.size() && std::memcmp(d.name, name.data(), name.size()) == 0) {
            look_from_ = i;
            return &d.st;
        }
    }
    return nullptr;
}

void Enumeration::note_directory(std::string_view name, const struct stat& st) {
    if (name.size() > CCHMAXNAME)
        return;
    if (!given_dirs_ && !(given_dirs_ = owner_.take_given_dirs()))
        return;  // no room: the directory is looked at when entered
    GivenDirs::Dir& d = given_dirs_->dirs[given_++ % kGivenDirs];
    std::memcpy(d.name, name.data(), name.size());
    d.length = name.size();
    d.st = st;
}

void EnumerationDelete::operator()(Enumeration* e) const {
    if (!rooms) {
        delete e;
        return;
    }
    e->~Enumeration();
    rooms->give_room(e);
}

Enumeration::~Enumeration() {
    if (handed_) {
        std::shared_ptr<Listing> l = std::const_pointer_cast<Listing>(std::move(handed_));
        owner_.give_listing(l);
    }
    if (buf_)
        owner_.give_buffer(std::move(buf_));
    if (given_dirs_)
        owner_.give_given_dirs(std::move(given_dirs_));
}

void Enumeration::describe(int drive, const std::string& rel, bool exact) {
    if (!recording_)
        return;
    recording_->id.drive = drive;
    recording_->id.rel = rel;
    recording_->exact = exact;
}

void Enumeration::begin_call(std::uint64_t now_ms) {
    call_at_ = now_ms;
    given_ = 0;
    look_from_ = 0;
    given_at_ = call_at_;
    if (!use_records_)
        return;
    if (cached_->prepared) {
        const std::uint64_t now = steady_ms();
        records_young_ =
            now >= cached_->records_at && now - cached_->records_at <= owner_.prepared_record_ms();
    } else {
        records_young_ = call_at_ >= cached_->records_at &&
                         call_at_ - cached_->records_at <= Find::kKeptRecordMs;
    }
}

int Enumeration::reopen() {
    // A listing that came without a descriptor (one of the read-ahead's
    // that its reader did not keep open): the directory is opened once, at
    // its drive and path, if it is still the one listed.
    reopened_ = true;
    fd_ = owner_.reopen(cached_->id, dir_st_);
    dfd_ = fd_.get();
    if (dfd_ >= 0)
        lookup_attrs_ = owner_.fs_kind(dir_st_.st_dev, dfd_).lookup_attrs;
    return dfd_;
}

// In a listing in name order, the names a pattern's first character allows
// lie together: the walk starts at the first of them (pos_) and answers
// where they end.
std::size_t Enumeration::first_matching(const Listing& l) {
    const std::size_t n = l.entries.size();
    const int c = spec_->first_character();
    if (c < 0 || pos_ != 0)
        return n;
    const auto first = [&l](const Listing::Entry& e) {
        return static_cast<unsigned char>(ascii_lower(l.names[e.offset]));
    };
    const auto from = std::partition_point(l.entries.begin(), l.entries.end(),
                                           [&](const Listing::Entry& e) { return first(e) < c; });
    const auto to = std::partition_point(from, l.entries.end(),
                                         [&](const Listing::Entry& e) { return first(e) == c; });
    pos_ = static_cast<std::size_t>(from - l.entries.begin());
    return static_cast<std::size_t>(to - l.entries.begin());
}

// The listing's next entry; kept: its record may be kept in the listing.
bool Enumeration::take_listed(const Listing& l, bool kept, const char*& name, std::size_t& len,
                              std::uint8_t& type) {
    cur_ = pos_;
    in_listing_ = kept;
    const Listing::Entry& e = l.entries[pos_++];
    name = l.names.data() + e.offset;
    len = e.length;
    type = e.type;
    return true;
}

bool Enumeration::next_raw(const char*& name, std::size_t& len, std::uint8_t& type) {
    if (cached_) {
        if (pos_ >= listed_end_)
            return false;
        return take_listed(*cached_, true, name, len, type);
    }
    if (recording_ && !filled_) {
        fill_listing();
        listed_ = recording_.get();
        listed_end_ = sorted_ ? first_matching(*recording_) : recording_->entries.size();
    }
    if (recording_) {
        if (pos_ < listed_end_)
            return take_listed(*recording_, keeping_, name, len, type);
        if (keeping_) {
            // The descriptor goes with the listing: this pass needs it no more.
            recording_->fd = std::move(fd_);
            handed_ = recording_;
            owner_.listing_complete(std::move(recording_), read_at_);
        }
        recording_.reset();
        listed_ = nullptr;
    }
    if (!stream_)
        return false;
    RawEntry e;
    if (pending_) {
        e = *pending_;
        pending_.reset();
    } else if (!stream_->next(e)) {
        note_read_error();
        stream_.reset();
        owner_.give_buffer(std::move(buf_));
        return false;
    }
    in_listing_ = false;
    name = e.name;
    len = e.length;
    type = e.type;
    return true;
}

// A read that failed keeps nothing; unless the directory was removed
// meanwhile, long work tells the user it was not searched whole.
void Enumeration::note_read_error() {
    if (!stream_->complete() && stream_->error() != ENOENT)
        svc<FindNotes>().unreadable("#" + std::to_string(dir_st_.st_dev) + ":" +
                                    std::to_string(dir_st_.st_ino));
}

void Enumeration::fill_listing() {
    filled_ = true;
    RawEntry pending;
    switch (recording_->fill(*stream_, owner_.listing_limit(), &pending)) {
        case Listing::Fill::whole:
        case Listing::Fill::failed:
            // The whole directory, in name order; one whose read failed
            // (removed meanwhile, say) gives what was read, and is not kept.
            sorted_ = true;
            keeping_ = stream_->complete();
            note_read_error();
            stream_.reset();
            owner_.give_buffer(std::move(buf_));
            return;
        case Listing::Fill::no_memory:
            // No memory to hold it: what was read comes as read, then the
            // rest as it streams (the entry just read among them).
            pending_ = pending;
            keeping_ = false;
            return;
        case Listing::Fill::too_big:
        case Listing::Fill::cancelled:
            // Too big to hold: what was read comes in the host's order, then
            // the rest as it streams, and nothing is kept.
            keeping_ = false;
            return;
    }
}

void Enumeration::record(const FILEFINDBUF& rec, const struct stat* dir) {
    try {
        recording_->entries[cur_].record = static_cast<std::uint32_t>(recording_->records.size());
        Listing::Record& r = recording_->records.emplace_back();
        std::memcpy(r.head, &rec, sizeof r.head);
        if (dir)
            recording_->add_dir_stat(cur_, *dir);
    } catch (const std::bad_alloc&) {
        keeping_ = false;  // no memory to keep it: the pass after reads it again
        in_listing_ = false;
        recording_->entries[cur_].record = Listing::kNoRecord;
        recording_->entries[cur_].dir_stat = Listing::kNoRecord;
    }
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
    if (records_young_ && in_listing_) {
        // Stat'ed a moment ago: the record answers.
        const std::uint32_t r = cached_->entries[cur_].record;
        if (r != Listing::kNoRecord) {
            const Listing::Record& kept = cached_->records[r];
            std::memcpy(&rec, kept.head, sizeof kept.head);
            owner_.count_record_reuse(cached_->prepared);
            if (!passes_filter(rec.attrFile, filter_))
                return false;
            fill_find_name(rec, view);
            if (const struct stat* d = cached_->dir_stat_of(cached_->entries[cur_]))
                note_directory(view, *d);
            return true;
        }
    }
    const int dfd = dir_fd();
    USHORT attrs;
    struct stat st;
    if (dfd < 0 ||
        !stat_entry(dfd, name, dir_st_.st_dev, lookup_attrs_, owner_.kernel_fs(), attrs, st))
        return false;  // gone
    const bool plain_dir = (attrs & (FILE_DIRECTORY | FILE_SYSTEM)) == FILE_DIRECTORY;
    if (passes_filter(attrs, filter_)) {
        fill_find_record(rec, view, attrs, st, owner_.times());
        keep(rec, plain_dir ? &st : nullptr);
        if (plain_dir)
            note_directory(view, st);
        return true;
    }
    if (recording_ && in_listing_) {
        // Not returned here, but perhaps by the next pass.
        FILEFINDBUF scratch;
        fill_find_record(scratch, "", attrs, st, owner_.times());
        keep(scratch, plain_dir ? &st : nullptr);
    }
    return false;
}

bool Enumeration::next(FILEFINDBUF& rec) {
    while (!done_) {
        if (dots_ > 0) {
            const char* name = dots_ == 2 ? "." : "..";
            --dots_;
            if (!(filter_ & FILE_DIRECTORY) || !spec_->match(name))
                continue;
            if (records_young_ && cached_->has_dots) {
                // The reader's, of the directory as found unchanged now.
                const Listing::Record& r = dots_ == 0 ? cached_->parent : cached_->self;
                std::memcpy(&rec, r.head, sizeof r.head);
                fill_find_name(rec, name);
                return true;
            }
            // "." is the directory as DosFindFirst found it; ".." is the
            // parent as its own enumeration found it a moment ago, or is
            // looked at.
            const struct stat* st = dots_ == 0 && has_parent_st_ ? &parent_st_ : &dir_st_;
            struct stat looked;
            if (dots_ == 0 && !has_parent_st_) {
                if (dir_fd() < 0 || ::fstatat(dfd_, name, &looked, 0) != 0)
                    continue;
                st = &looked;
            }
            fill_find_record(rec, name, dot_attributes(*st), *st, owner_.times());
            return true;
        }
        const char* name;
        std::size_t len;
        std::uint8_t type;
        if (listed_ && pos_ < listed_end_) {
            // The next entry of the listing being given: the common case.
            take_listed(*listed_, listed_cached_ || keeping_, name, len, type);
        } else if (!next_raw(name, len, type)) {
            done_ = true;
            break;
        }
        const std::string_view view(name, len);
        // The pattern first: it refuses most names of a file pass at their
        // first character.
        if (!spec_->match(view) || !platform_name(view))
            continue;
        if (take(name, view, type, rec))
            return true;
    }
    return false;
}

}  // namespace pm
