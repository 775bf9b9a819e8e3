// A directory's listing: its names and entry types as read, where it was
// found, the identity it had (device, inode, modification and change
// times), and the records of the entries already stat'ed. The walk keeps
// the last one it read to its end (ListingCache), so that the pass right
// after on the same directory needs no second read; the read-ahead makes
// them ahead of the walk.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <os2.h>

#include "doscalls/dir_id.h"
#include "doscalls/dir_stream.h"
#include "doscalls/held_dir.h"
#include "doscalls/unique_fd.h"

namespace pm {

struct Listing {
    DirId id;            // the directory it lists
    bool exact = false;  // id is the path as asked for, not found by ignoring case
    UniqueFd fd;         // the directory, for stat calls (none in a prepared listing)
    // A prepared listing's directory, when its reader kept it open.
    std::shared_ptr<const HeldDir> held;
    // The directory's descriptor for stat calls: its own or the one its
    // reader kept open; -1 when neither.
    int stat_fd() const {
        if (fd.valid())
            return fd.get();
        return held ? held->fd.get() : -1;
    }
    dev_t dev = 0;
    ino_t ino = 0;
    struct timespec mtime {};
    struct timespec ctime {};
    std::string names;  // each name followed by a NUL
    struct stat st {};  // the directory's own, as it was read
    struct Entry {
        std::uint32_t offset;
        std::uint16_t length;
        std::uint8_t type;       // d_type
        std::uint32_t record;    // into records, or kNoRecord
        std::uint32_t dir_stat;  // a plain directory's stat, into dir_stats, or kNoRecord
    };
    std::vector<Entry> entries;
    // The stat of each plain directory among the records: the enumeration
    // of one needs no stat of its own while its record is young.
    std::vector<struct stat> dir_stats;
    // An entry's record as it was stat'ed: the FILEFINDBUF up to the name,
    // attributes included.
    static constexpr std::uint32_t kNoRecord = 0xFFFFFFFF;
    struct Record {
        unsigned char head[offsetof(FILEFINDBUF, cchName)];
    };
    std::vector<Record> records;
    // Who stat'ed the records, and when. The walk's own answer only the
    // enumeration right after the one that made them (serial + 1), by the
    // platform's clock; the read-ahead's any pass, by the steady clock.
    bool prepared = false;
    std::uint64_t serial = 0;
    std::uint64_t records_at = 0;  // ms, before the first stat
    // The read-ahead's records of "." (the directory as read) and "..".
    bool has_dots = false;
    Record self{};
    Record parent{};

    std::string_view name(const Entry& e) const { return {names.data() + e.offset, e.length}; }
    // Empties it for another directory, keeping its memory.
    void reset();
    // How a fill ended.
    enum class Fill {
        whole,      // the directory to its end, in name order
        failed,     // the read failed (the directory removed, say): what was read, in order
        too_big,    // limit entries read, the rest still in the stream
        no_memory,  // no room for *pending, the entry read last
        cancelled,  // *cancel was set
    };
    // Reads the stream's entries, at most limit of them.
    Fill fill(DirStream& stream, std::size_t limit, RawEntry* pending = nullptr,
              const std::atomic<bool>* cancel = nullptr);
    // Adds an entry as read (its record still to make).
    void add(const char* name, std::size_t length, std::uint8_t type) {
        entries.push_back({static_cast<std::uint32_t>(names.size()),
                           static_cast<std::uint16_t>(length), type, kNoRecord, kNoRecord});
        names.append(name, length + 1);
    }
    // Records the stat of the entry at index, a plain directory.
    void add_dir_stat(std::size_t index, const struct stat& dir) {
        entries[index].dir_stat = static_cast<std::uint32_t>(dir_stats.size());
        dir_stats.push_back(dir);
    }
    const struct stat* dir_stat_of(const Entry& e) const {
        return e.dir_stat == kNoRecord ? nullptr : &dir_stats[e.dir_stat];
    }
    // Puts the entries in name order (names_in_order), as the platform's
    // file system keeps them. For a listing as read: no records yet.
    void sort_by_name();
};

// The order of names in a directory: ASCII letters without regard to case,
// then, between names equal so, by their bytes.
bool names_in_order(std::string_view a, std::string_view b);

// Listings done with, kept for their memory so that the next read fills
// one again instead of allocating: the walk's own and the read-ahead's.
// Only small ones are kept, and only so much. Safe from any thread.
class ListingPool {
  public:
    static constexpr std::size_t kBytes = 2u << 20;
    static constexpr std::size_t kLargestOne = 64u << 10;
    // Keeps l (emptied) if nobody else holds it and there is room; l is
    // null afterwards either way.
    void give(std::shared_ptr<Listing>& l);
    // A kept listing, or a new one.
    std::shared_ptr<Listing> take();
    void clear();

  private:
    std::mutex mutex_;
    std::vector<std::shared_ptr<Listing>> free_;
    std::size_t bytes_ = 0;
};

// Whether st (a fresh stat of the path) is still the directory the listing
// was read from, unchanged since.
bool unchanged_since(const Listing& l, const struct stat& st);

// Whether a directory with these times, read at read_at, is settled:
// changed longer than settle_ns before. Timestamps move in steps, so a
// change made in the step of the read could leave them as they were; after
// a settled read any change shows.
bool settled(const struct timespec& mtime, const struct timespec& ctime,
             const struct timespec& read_at, std::int64_t settle_ns);

// About how much memory the listing holds.
std::size_t footprint(const Listing& l);

// The last directory the walk read to its end, or took from the read-ahead.
class ListingCache {
  public:
    explicit ListingCache(ListingPool& spare) : spare_(spare) {}

    // The kept listing, when it is of the directory rel (its names joined
    // by '/') on drive and that is unchanged; st is then its stat now. When
    // known (a stat of the directory the walk's parent enumeration took a
    // moment ago) is given and the listing was found unchanged no longer
    // than young_ms ago (now_ms, the platform's clock), known stands for
    // the stat; else st is looked up as at_name in at_fd (its parent) when
    // at_fd is open, else from root, the drive's directory.
    std::shared_ptr<const Listing> find(int drive, std::string_view rel, int root, int at_fd,
                                        const char* at_name, const struct stat* known,
                                        std::uint64_t now_ms, std::uint64_t young_ms,
                                        struct stat& st);
    // The kept listing, when st (a directory just opened) is its directory,
    // unchanged.
    std::shared_ptr<const Listing> same_as(const struct stat& st) const;
    // Keeps a listing the walk read to its end, if the directory was
    // settled; or one that answers now. checked_ms: when it was read or
    // found unchanged (the platform's clock). The listing kept before goes
    // to the pool when nobody holds it.
    void offer(std::shared_ptr<Listing> l, const struct timespec& read_at, std::int64_t settle_ns,
               std::uint64_t checked_ms);
    void keep(std::shared_ptr<const Listing> l, std::uint64_t checked_ms);
    // An empty listing whose memory serves the walk's next read, or null.
    std::shared_ptr<Listing> take_spare() { return std::move(spare_one_); }
    // A listing done with: kept as the spare, or given to the pool, when
    // nobody else holds it (the walk's thread alone calls it).
    void put_away(std::shared_ptr<Listing>& l);

  private:
    void replace(std::shared_ptr<const Listing> l, std::uint64_t checked_ms);
    ListingPool& spare_;
    std::shared_ptr<Listing> spare_one_;
    std::shared_ptr<const Listing> last_;
    std::uint64_t checked_ms_ = 0;
};

}  // namespace pm
