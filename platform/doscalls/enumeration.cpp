#include "doscalls/enumeration.h"

#include <dirent.h>
#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>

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
      spec_(spec),
      filter_(filter),
      dots_(is_root ? 0 : 2) {
    ::clock_gettime(CLOCK_REALTIME, &read_at_);
    buf_ = owner_.take_buffer();
    stream_.emplace(fd_.get(), buf_.get());
    recording_ = owner_.take_listing();
    recording_->dev = dir_st.st_dev;
    recording_->ino = dir_st.st_ino;
    recording_->mtime = dir_st.st_mtim;
    recording_->ctime = dir_st.st_ctim;
    recording_->serial = serial_;
    recording_->records_at = svc<Clock>().now_ms();
    owner_.count_read();
}

Enumeration::Enumeration(Find& owner, std::shared_ptr<const Listing> listing,
                         const struct stat& dir_st, bool is_root, std::string_view spec,
                         USHORT filter, UniqueFd dir)
    : owner_(owner),
      serial_(owner.next_serial()),
      fd_(std::move(dir)),
      dfd_(listing->fd.valid() ? listing->fd.get() : fd_.get()),
      dir_st_(dir_st),
      cached_(std::move(listing)),
      spec_(spec),
      filter_(filter),
      dots_(is_root ? 0 : 2) {
    // The walk's own records answer only the pass right after the one that
    // made them; the read-ahead's any pass while they are young.
    use_records_ = cached_->prepared ? !cached_->records.empty() || cached_->has_parent
                                     : cached_->serial + 1 == serial_ && !cached_->records.empty();
}

Enumeration::~Enumeration() {
    if (buf_)
        owner_.give_buffer(std::move(buf_));
}

void Enumeration::describe(int drive, const std::string& rel, bool exact) {
    if (!recording_)
        return;
    recording_->drive = drive;
    recording_->rel = rel;
    recording_->exact = exact;
}

void Enumeration::begin_call() {
    if (!use_records_)
        return;
    if (cached_->prepared) {
        const std::uint64_t now = steady_ms();
        records_young_ =
            now >= cached_->records_at && now - cached_->records_at <= owner_.prepared_record_ms();
    } else {
        const std::uint64_t now = svc<Clock>().now_ms();
        records_young_ =
            now >= cached_->records_at && now - cached_->records_at <= Find::kKeptRecordMs;
    }
}

int Enumeration::dir_fd() {
    if (dfd_ < 0 && !reopened_) {
        // A listing that came without a descriptor (one of the read-ahead's,
        // of the directory at its drive and path): the directory is opened
        // once, if it is still the one listed.
        reopened_ = true;
        fd_ = owner_.reopen(cached_->drive, cached_->rel, dir_st_);
        dfd_ = fd_.get();
    }
    return dfd_;
}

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
    if (!stream_)
        return false;
    RawEntry e;
    if (!stream_->next(e)) {
        // The end of the directory: a complete listing may be kept. A read
        // error keeps nothing; unless the directory was removed meanwhile,
        // long work tells the user it was not searched whole.
        if (!stream_->complete() && stream_->error() != ENOENT)
            svc<FindNotes>().unreadable("#" + std::to_string(dir_st_.st_dev) + ":" +
                                        std::to_string(dir_st_.st_ino));
        if (stream_->complete() && recording_) {
            // The descriptor goes with the listing: this pass needs it no more.
            recording_->fd = std::move(fd_);
            owner_.listing_complete(std::move(recording_), read_at_);
        }
        recording_.reset();
        stream_.reset();
        owner_.give_buffer(std::move(buf_));
        return false;
    }
    in_listing_ = false;
    if (recording_) {
        if (recording_->entries.size() >= owner_.listing_limit()) {
            recording_.reset();  // too big to keep: stream only
        } else {
            cur_ = recording_->entries.size();
            in_listing_ = true;
            recording_->entries.push_back({static_cast<std::uint32_t>(recording_->names.size()),
                                           static_cast<std::uint16_t>(e.length), e.type,
                                           Listing::kNoRecord});
            recording_->names.append(e.name, e.length + 1);
        }
    }
    name = e.name;
    len = e.length;
    type = e.type;
    return true;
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
            return true;
        }
    }
    const int dfd = dir_fd();
    USHORT attrs;
    struct stat st;
    if (dfd < 0 || !stat_entry(dfd, name, dir_st_.st_dev, owner_.kernel_fs(), attrs, st))
        return false;  // gone
    if (passes_filter(attrs, filter_)) {
        fill_find_record(rec, view, attrs, st, owner_.times());
        keep(rec);
        return true;
    }
    if (recording_ && in_listing_) {
        // Not returned here, but perhaps by the next pass.
        FILEFINDBUF scratch;
        fill_find_record(scratch, "", attrs, st, owner_.times());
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
            if (dots_ == 0 && records_young_ && cached_->has_parent) {
                std::memcpy(&rec, cached_->parent.head, sizeof cached_->parent.head);
                fill_find_name(rec, name);
                return true;
            }
            // "." is the directory as DosFindFirst found it; ".." is looked at.
            struct stat st = dir_st_;
            if (dots_ == 0 && (dir_fd() < 0 || ::fstatat(dfd_, name, &st, 0) != 0))
                continue;
            fill_find_record(rec, name, dot_attributes(st), st, owner_.times());
            return true;
        }
        const char* name;
        std::size_t len;
        std::uint8_t type;
        if (!next_raw(name, len, type)) {
            done_ = true;
            break;
        }
        const std::string_view view(name, len);
        if (!platform_name(view) || !spec_.match(view))
            continue;
        if (take(name, view, type, rec))
            return true;
    }
    return false;
}

}  // namespace pm
