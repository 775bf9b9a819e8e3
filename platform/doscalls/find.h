// Directory enumeration: the state behind DosFindFirst / DosFindNext /
// DosFindClose. Every directory answers in name order (names_in_order in
// listing.h; one over the listing limit in the host's order), and is known
// by its DirId (drive and path). A DosFindFirst finds its directory's
// listing in the first place that has it:
//
//   1. the listing the walk read last (ListingCache), when it is the same
//      directory, unchanged: the second pass of a two-pass walk;
//   2. the read-ahead (ReadAhead): a planner on the walk's thread that
//      knows which directories the walk enters next, and a pool of readers
//      on threads of their own that prepares them; checked on use against
//      the directory as it is now;
//   3. the directory itself, read into a listing and put in name order (or,
//      past the listing limit, streamed a buffer at a time, so that memory
//      stays bounded whatever its size); a listing read to its end goes to
//      1, and its subdirectories are planned for 2.
//
// The walk's way down is cheap: when the parent's enumeration is open (the
// walk's directory pass) and has just given the subdirectory, the parent's
// stat of it stands for the directory's own (and, in the pass right after,
// for the check of the listing kept), the directory is opened by its one
// name from the parent's descriptor, and ".." is the parent as found. Short
// of descriptors or memory, the read-ahead gives way and the walk tries
// once more.
//
// The Enumeration answers from it, stating only the entries it returns
// whose records are missing or no longer young (Find::kKeptRecordMs for the
// walk's own, kPreparedRecordMs for the read-ahead's). Handles live in
// FindHandles; kernel file systems are told by KernelFs.
//
// Answers:
//   NO_ERROR                 entries returned (*pcSearch says how many; one
//                            FILEFINDBUF each, as many as cbBuf holds)
//   ERROR_NO_MORE_FILES      nothing (more) matches; also a drive without a
//                            medium; the handle is released
//   ERROR_FILE_NOT_FOUND     a pattern without wildcards names nothing
//   ERROR_PATH_NOT_FOUND     unknown drive letter, missing directory, a
//                            component that is a file or a link, or holds '/'
//   ERROR_ACCESS_DENIED      the directory cannot be read, or is on a kernel
//                            file system (never walked)
//   ERROR_INVALID_HANDLE     a handle not open (stale, invented, 0, 0xFFFF)
//   ERROR_BUFFER_OVERFLOW    cbBuf smaller than one FILEFINDBUF
//   ERROR_INVALID_PARAMETER  a null pointer, *pcSearch 0, ulReserved not 0
//   ERROR_NO_MORE_SEARCH_HANDLES  no handle or descriptor left
// A parameter error leaves an open enumeration open. HDIR_SYSTEM (1) is one
// reusable handle; DosFindFirst on an open handle starts it over.
// Each open enumeration holds one descriptor until its directory is read,
// so nesting is bounded by the process's descriptor limit.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include <os2.h>

#include "core/clock.h"
#include "core/heartbeat.h"
#include "core/platform.h"
#include "doscalls/drive_map.h"
#include "doscalls/find_path.h"
#include "doscalls/dir_stream.h"
#include "doscalls/enumeration.h"
#include "doscalls/enumeration_ptr.h"
#include "doscalls/find_handles.h"
#include "doscalls/host_path.h"
#include "doscalls/kernel_fs.h"
#include "doscalls/listing.h"
#include "doscalls/local_time.h"
#include "doscalls/readahead.h"
#include "doscalls/unique_fd.h"
#include "doscalls/wildcard.h"

namespace pm {

class Find : public Service {
  public:
    Find();
    ~Find() override;

    // asked: the path, measured (null when none was given).
    USHORT first(const FindPath* asked, PHDIR phdir, USHORT attrs, PFILEFINDBUF buf, USHORT cb,
                 PUSHORT count);
    USHORT next(HDIR hdir, PFILEFINDBUF buf, USHORT cb, PUSHORT count);
    USHORT close(HDIR hdir);

    // How long a record kept from one enumeration may answer for the entry
    // in the next one on the same directory. The two passes of a walk follow
    // each other within microseconds, except around the subtrees that the
    // second pass enters: after one that took longer, the rest of the
    // directory is stat'ed afresh. A change in place younger than this goes
    // unseen, as it would have by a fresh read made that much earlier.
    static constexpr std::uint64_t kKeptRecordMs = 100;
    // The same for a record the read-ahead made, by the steady clock.
    static constexpr std::uint64_t kPreparedRecordMs = 1000;

    // For the enumerations.
    std::uint64_t next_serial() { return ++serial_; }
    // An enumeration made in the memory of one ended before, when there is
    // one.
    template <class... Args>
    EnumerationPtr make_enumeration(Args&&... args) {
        void* room = rooms_.take();
        try {
            return EnumerationPtr(new (room) Enumeration(*this, std::forward<Args>(args)...),
                                  EnumerationDelete(this));
        } catch (...) {
            rooms_.give(room);
            throw;
        }
    }
    // The memory of an ended enumeration.
    void give_room(void* room) { rooms_.give(room); }
    // When the DosFindFirst under way began (the platform's clock, ms).
    std::uint64_t start_ms() const { return start_ms_; }
    std::unique_ptr<char[]> take_buffer() { return buffers_.take(); }
    void give_buffer(std::unique_ptr<char[]> b) { buffers_.give(std::move(b)); }
    std::shared_ptr<Listing> take_listing() {
        if (std::shared_ptr<Listing> l = cache_.take_spare())
            return l;
        return listings_.take();
    }
    // A listing done with: its memory serves again if nobody else holds it.
    void give_listing(std::shared_ptr<Listing>& l) { cache_.put_away(l); }
    // Room an enumeration's answers keep their subdirectories in; null
    // when there is no memory for it.
    std::unique_ptr<GivenDirs> take_given_dirs();
    void give_given_dirs(std::unique_ptr<GivenDirs> g);
    // A listing the walk read to its end: kept for the pass after, and its
    // subdirectories read ahead.
    void listing_complete(std::shared_ptr<Listing> l, const struct timespec& read_at);
    // The directory id opened again, if it is still the one of st.
    UniqueFd reopen(const DirId& id, const struct stat& st);
    KernelFs& kernel_fs() { return *kernel_fs_; }
    // The file system of device dev, whose open directory fd is on it.
    const KernelFs::Kind& fs_kind(dev_t dev, int fd) {
        return device_.kind(*kernel_fs_, dev, fd, ".");
    }
    LocalTimes& times() { return times_; }
    std::shared_ptr<const Wildcard> wildcard(std::string_view spec) { return wildcards_.get(spec); }
    std::size_t listing_limit() const { return listing_limit_; }
    std::uint64_t prepared_record_ms() const { return prepared_record_ms_; }
    void count_read() { ++reads_; }
    void count_record_reuse(bool prepared) {
        ++(prepared ? prepared_record_reuses_ : record_reuses_);
    }

    // Test seams and counters.
    void set_single_step_lookup(bool on) { single_step_ = on; }
    void set_settle_ns(std::int64_t ns);
    void set_listing_limit(std::size_t entries);
    // Restarts the read-ahead with this many workers (0: off).
    void set_readahead(ReaderCount workers);
    void set_readahead_settings(const ReadAheadSettings& s);
    void set_prepared_record_ms(std::uint64_t ms) { prepared_record_ms_ = ms; }
    ReadAhead& readahead() { return *readahead_; }
    unsigned long long directories_read() const { return reads_; }
    unsigned long long listings_reused() const { return reuses_; }
    unsigned long long records_reused() const { return record_reuses_; }
    unsigned long long prepared_used() const { return prepared_used_; }
    unsigned long long prepared_stale() const { return prepared_stale_; }
    unsigned long long prepared_records_reused() const { return prepared_record_reuses_; }
    std::size_t open_enumerations() const { return handles_.open(); }

  private:
    USHORT fill(Enumeration& e, PFILEFINDBUF buf, USHORT cb, PUSHORT count, std::uint64_t now_ms);
    USHORT start(const PlatformPath& path, USHORT attrs, EnumerationPtr& e);
    void release(HDIR h);
    // Opens the directory of dirs below root; when descriptors run short,
    // again once the read-ahead has let go of its own.
    OpenedDir open_dir(int root, const std::string& root_path,
                       const std::vector<std::string>& dirs);

    // The enumerations open, by the path asked for: the parent of a
    // directory asked for next is found among them.
    struct OpenDir {
        HDIR handle = 0;     // 0: a free place, its memory kept for the next
        DirId id;            // as asked for
        bool exact = false;  // the directory is at id as spelt
    };
    Enumeration* open_parent(const PlatformPath& path);
    void note_open(HDIR h, const PlatformPath& path, bool exact);
    void forget_open(HDIR h);
    // Starts the enumeration of the subdirectory path.dirs.back() of parent
    // (known: its stat, when the parent just gave it); kNotStarted when it
    // is to be looked up from the drive's directory instead.
    static constexpr USHORT kNotStarted = 0xFFFF;
    USHORT start_below(Enumeration& parent, const PlatformPath& path, USHORT attrs,
                       const struct stat* known, EnumerationPtr& e);

    // Services older than this one, which outlive it.
    Clock& clock_;
    DriveMap& drives_;
    Heartbeat& heart_;
    // The memory of ended enumerations; it outlives the handles.
    class Rooms {
      public:
        Rooms() { free_.reserve(kKept); }
        ~Rooms() {
            for (void* r : free_)
                ::operator delete(r);
        }
        Rooms(const Rooms&) = delete;
        Rooms& operator=(const Rooms&) = delete;
        void* take() {
            if (free_.empty())
                return ::operator new(sizeof(Enumeration));
            void* r = free_.back();
            free_.pop_back();
            return r;
        }
        void give(void* r) {
            if (free_.size() < kKept)
                free_.push_back(r);  // within the room reserved: no allocation
            else
                ::operator delete(r);
        }

      private:
        static constexpr std::size_t kKept = 8;
        std::vector<void*> free_;
    };
    Rooms rooms_;
    FindHandles handles_;
    std::vector<OpenDir> open_dirs_;
    bool started_exact_ = false;  // of the enumeration start() made
    ListingPool listings_;        // before those that give back to it
    ListingCache cache_{listings_};
    ReadBuffers buffers_;
    std::shared_ptr<LocalZone> zone_;  // shared with the read-ahead's readers
    LocalTimes times_{zone_};
    WildcardCache wildcards_;
    std::vector<std::unique_ptr<GivenDirs>> given_dirs_;  // room not in use
    std::shared_ptr<KernelFs> kernel_fs_;
    LastDevice device_;  // the walk's
    std::unique_ptr<ReadAhead> readahead_;
    bool single_step_ = false;
    std::int64_t settle_ns_ = kSettleNs;
    std::size_t listing_limit_ = kListingLimit;
    std::uint64_t prepared_record_ms_ = kPreparedRecordMs;
    unsigned long long reads_ = 0, reuses_ = 0, record_reuses_ = 0;
    unsigned long long prepared_used_ = 0, prepared_stale_ = 0, prepared_record_reuses_ = 0;
    std::uint64_t serial_ = 0;  // of the last enumeration started
    PathSplitter splitter_;     // the DosFindFirst paths, split into kept memory
    bool splitting_ = false;    // splitter_ is in use
    std::uint64_t start_ms_ = 0;
    std::string spelt_, rel_;  // start_below's, their memory kept
};

}  // namespace pm
