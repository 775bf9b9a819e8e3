// Directory enumeration: the state behind DosFindFirst / DosFindNext /
// DosFindClose. Each enumeration reads its host directory in one pass,
// streaming it (memory stays bounded whatever its size), and stats only the
// entries it returns. The raw listing of the last directory read to its end
// is kept, so that enumerating the same directory again right after (as a
// two-pass walk does) needs no second read, as long as the directory is
// unchanged since. With it go the records of the entries that pass stat'ed:
// the enumeration that immediately follows on the same directory answers
// those from them while they are younger than Find::kKeptRecordMs, and
// stats afresh after.
//
// Answers:
//   NO_ERROR                 entries returned (*pcSearch says how many; one
//                            FILEFINDBUF each, as many as cbBuf holds)
//   ERROR_NO_MORE_FILES      nothing (more) matches; also a drive without a
//                            medium; the handle is released
//   ERROR_FILE_NOT_FOUND     a spec without wildcards names nothing
//   ERROR_PATH_NOT_FOUND     unknown drive letter, missing directory, a
//                            component that is a file or a link, or holds '/'
//   ERROR_ACCESS_DENIED      the directory cannot be read, or is on a kernel
//                            file system (never walked)
//   ERROR_INVALID_HANDLE     a handle not open (stale, invented, 0, 0xFFFF)
//   ERROR_BUFFER_OVERFLOW    cbBuf smaller than one FILEFINDBUF
//   ERROR_INVALID_PARAMETER  a null pointer, *pcSearch 0, ulReserved not 0
//   ERROR_NO_MORE_SEARCH_HANDLES  no handle or descriptor left
// A parameter error leaves an open enumeration open. HDIR_SYSTEM (1) is one
// reusable handle; DosFindFirst on an open handle starts it over. Handles
// are 16 bits: 2 .. 0xFFFE, given round the range before one comes again.
// Each open enumeration holds one descriptor until its directory is read,
// so nesting is bounded by the process's descriptor limit.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <os2.h>

#include "core/platform.h"
#include "doscalls/host_path.h"
#include "doscalls/local_time.h"
#include "doscalls/unique_fd.h"
#include "doscalls/wildcard.h"

namespace pm {

// The names and entry types of one directory, as read, and where it was
// found.
struct Listing {
    int drive = -1;
    std::vector<std::string> dirs;  // the path's components
    std::string rel;                // their host spelling, when exact
    bool exact = false;
    UniqueFd fd;  // the directory, for the stat calls
    dev_t dev = 0;
    ino_t ino = 0;
    struct timespec mtime {};
    struct timespec ctime {};
    std::string names;  // each name followed by a NUL
    struct Entry {
        std::uint32_t offset;
        std::uint16_t length;
        std::uint8_t type;     // d_type
        std::uint32_t record;  // into records, or kNoRecord
    };
    std::vector<Entry> entries;
    // What the pass that read the listing found for an entry it stat'ed:
    // its record up to the name, attributes included.
    static constexpr std::uint32_t kNoRecord = 0xFFFFFFFF;
    struct Record {
        unsigned char head[offsetof(FILEFINDBUF, cchName)];
    };
    std::vector<Record> records;
    std::uint64_t serial = 0;      // of the enumeration that read it
    std::uint64_t records_at = 0;  // Clock time before its first stat
};

class Find;

class Enumeration {
  public:
    Enumeration(Find& owner, UniqueFd dir, const struct stat& dir_st, bool is_root,
                std::string_view spec, USHORT filter, std::shared_ptr<const Listing> cached);
    ~Enumeration();
    Enumeration(const Enumeration&) = delete;
    Enumeration& operator=(const Enumeration&) = delete;

    // Fills rec with the next entry that passes spec and filter; false at the end.
    bool next(FILEFINDBUF& rec);
    // Whether kept records may answer, and the Clock time of the call being
    // served, which says whether they still may.
    bool uses_records() const { return use_records_; }
    void set_now(std::uint64_t ms) { now_ = ms; }
    // Whether the file pattern holds '*' or '?': an empty answer is then no error.
    bool has_wildcards() const { return spec_.has_wildcards(); }
    // Where the directory was found, kept with its listing.
    void describe(int drive, const std::vector<std::string>& dirs, const std::string& rel,
                  bool exact);

  private:
    bool next_raw(const char*& name, std::size_t& len, std::uint8_t& type);
    // Fills rec for the entry if it passes the filter.
    bool take(const char* name, std::string_view view, std::uint8_t type, FILEFINDBUF& rec);
    void keep(const FILEFINDBUF& rec);

    Find& owner_;
    std::uint64_t serial_;
    UniqueFd fd_;
    int dfd_;  // the directory: fd_, or the listing's
    struct stat dir_st_;
    // While streaming the host directory: its raw entries, a buffer at a time.
    std::unique_ptr<char[]> buf_;
    std::size_t buf_len_ = 0, buf_pos_ = 0;
    bool streaming_ = false;
    std::shared_ptr<const Listing> cached_;
    std::size_t pos_ = 0;
    std::size_t cur_ = 0;      // the listing's entry last given by next_raw
    bool in_listing_ = false;  // whether it is one
    // Whether the listing's records may answer: this enumeration is the one
    // right after the one that made them, and the time when this call began.
    bool use_records_ = false;
    std::uint64_t now_ = 0;
    std::unique_ptr<Listing> recording_;  // what this pass read, to keep
    struct timespec read_at_ {};
    Wildcard spec_;
    USHORT filter_;
    int dots_;  // "." and ".." still to offer
    bool done_ = false;
};

class Find : public Service {
  public:
    Find();
    ~Find() override;

    USHORT first(PCSZ spec, PHDIR phdir, USHORT attrs, PFILEFINDBUF buf, USHORT cb, PUSHORT count);
    USHORT next(HDIR hdir, PFILEFINDBUF buf, USHORT cb, PUSHORT count);
    USHORT close(HDIR hdir);

    // Whether the directory `name` in at_fd, on device dev, is a kernel file
    // system (proc, sysfs and the like). Remembered per device.
    bool kernel_fs(dev_t dev, int at_fd, const char* name);

    // Keeps a listing read to its end, if the directory is settled: changed
    // longer ago than the timestamps' resolution, so that any later change
    // shows in its times.
    void offer_listing(std::unique_ptr<Listing> l, const struct timespec& read_at);

    // How long a record kept from one enumeration may answer for the entry
    // in the next one on the same directory. The two passes of a walk follow
    // each other within microseconds, except around the subtrees that the
    // second pass enters: after one that took longer, the rest of the
    // directory is stat'ed afresh. A change in place younger than this goes
    // unseen, as it would have by a fresh read made that much earlier.
    static constexpr std::uint64_t kKeptRecordMs = 100;

    // Buffers for reading directories, kept for the next enumeration.
    static constexpr std::size_t kReadBuffer = 32768;
    std::unique_ptr<char[]> take_buffer();
    void give_buffer(std::unique_ptr<char[]> b);
    // A listing to record into, reusing the memory of one no longer kept.
    std::unique_ptr<Listing> take_listing();

    // Test seams and counters.
    void set_single_step_lookup(bool on) { single_step_ = on; }
    void set_settle_ns(std::int64_t ns) { settle_ns_ = ns; }
    void set_listing_limit(std::size_t entries) { listing_limit_ = entries; }
    std::size_t listing_limit() const { return listing_limit_; }
    unsigned long long directories_read() const { return reads_; }
    unsigned long long listings_reused() const { return reuses_; }
    unsigned long long records_reused() const { return record_reuses_; }
    std::size_t open_enumerations() const;

  private:
    friend class Enumeration;
    USHORT fill(Enumeration& e, PFILEFINDBUF buf, USHORT cb, PUSHORT count);
    USHORT start(const PlatformPath& path, USHORT attrs, std::unique_ptr<Enumeration>& e);
    bool matches_last(int drive, const std::vector<std::string>& dirs, int root,
                      struct stat& st) const;
    Enumeration* lookup(HDIR h) const;
    void release(HDIR h);

    // Slots for handles 2 .. 0xFFFE; 1 is HDIR_SYSTEM, 0xFFFF HDIR_CREATE.
    std::vector<std::unique_ptr<Enumeration>> slots_;
    std::unique_ptr<Enumeration> system_;
    std::size_t next_slot_ = 0;
    std::shared_ptr<const Listing> last_;
    std::vector<std::unique_ptr<char[]>> buffers_;
    std::shared_ptr<Listing> spare_;
    LocalTimes times_;
    std::unordered_map<dev_t, bool> kernel_fs_;
    bool single_step_ = false;
    std::int64_t settle_ns_ = 1'000'000'000;
    std::size_t listing_limit_ = 16384;
    unsigned long long reads_ = 0, reuses_ = 0, record_reuses_ = 0;
    std::uint64_t serial_ = 0;  // of the last enumeration started
};

}  // namespace pm
