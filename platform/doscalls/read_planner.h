// The plan of the read-ahead, on the walk's thread: which directories the
// walk will enter next, in its order, and where each one stands. The walk
// enters subdirectories depth first in name order, so a directory's place
// in the walk is its parent's place followed by its index in the parent's
// listing; places compare as byte strings in the walk's order (a parent
// before its subdirectories, those before the parent's next sibling).
//
// Each planned directory has one record: queued (to be read), reading
// (handed to the pool of readers), ready (its listing prepared), left (the
// pool could not prepare it: the walk reads it) or taken (the walk is at it
// or inside it). When the walk reaches a directory it is told to take the
// listing, to wait for the read under way, or to read the directory itself;
// whatever lies before the walk's place is dropped. (A directory handed
// out that no reader has begun is taken back for the walk to read.) The planner hands the
// pool the nearest queued directories, a few at a time, while the window
// (the directories being read or held ready, and their bytes) has room; a
// nearer directory may push out the furthest held, and over the queue's
// limit the furthest queued is dropped. The few directories the walk is
// about to reach are left to it (none is handed out, and any handed out
// that no reader has begun is taken back), unless the walk is patient (a
// test seam): a reader would not have them sooner, and the walk would wait
// for it where it could read.
//
// It takes no lock and starts no thread: the pool is given to it, and a
// synchronous stand-in serves for its tests.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <os2.h>

#include "doscalls/dir_id.h"
#include "doscalls/listing.h"
#include "doscalls/reader_pool.h"
#include "doscalls/unique_fd.h"

namespace pm {

// A directory's place in the walk: two bytes a level, high byte first.
using WalkPlace = std::string;

// The place of the subdirectory at index in the listing of the directory
// at parent (index below 65536).
WalkPlace child_place(const WalkPlace& parent, std::size_t index);
// The place of the first directory of a new part of the walk (2 bytes).
WalkPlace root_place(unsigned number);
// Whether place lies in the walk below ancestor, or is it.
bool is_within(const WalkPlace& place, const WalkPlace& ancestor);

struct PlannerSettings {
    std::size_t window_dirs = 1024;       // being read or held ready
    std::size_t window_bytes = 4u << 20;  // held ready
    std::size_t queue_limit = 16384;      // queued
    std::size_t depth = 4;  // handed to the pool at a time, at most (or per reader, more)
    std::size_t lead = 4;   // the walk reads itself what it reaches within so many
    bool patient = false;   // the walk waits for every planned directory
    std::uint64_t listing_life_ms = 10'000;  // a listing held longer is read again
};

struct PlannerStats {
    unsigned long long prepared = 0;   // listings that came ready
    unsigned long long taken = 0;      // handed to the walk
    unsigned long long overtaken = 0;  // queued, read by the walk itself
    unsigned long long evicted = 0;    // pushed out of a full window
    unsigned long long stale = 0;      // held too long, read again by the walk
    unsigned long long sessions = 0;   // walks ended
    std::size_t peak_dirs = 0;         // of the window
    std::size_t peak_bytes = 0;
};

class ReadPlanner {
  public:
    enum class State { queued, reading, ready, left, taken };
    enum class Step { take, wait, read };
    struct Answer {
        Step step;
        std::shared_ptr<Listing> listing;  // to take
    };

    // spare holds listings done with, whose memory serves again.
    ReadPlanner(ReadPool& pool, ListingPool& spare, const PlannerSettings& s);
    ReadPlanner(const ReadPlanner&) = delete;
    ReadPlanner& operator=(const ReadPlanner&) = delete;

    void set(const PlannerSettings& s) { s_ = s; }
    const PlannerSettings& settings() const { return s_; }
    // The descriptor of the drive's directory, below which the readers open
    // its directories. Without one, nothing of the drive is handed out.
    void set_drive(int drive, std::shared_ptr<UniqueFd> fd);
    bool has_drive(int drive) const;
    bool holds_drives() const;
    // Lets go of the drives' descriptors and of the directories held open.
    void drop_drives();

    // The walk is at the directory id (now: the steady clock, ms): its place
    // is the walk's from here on, and the answer says what to do.
    Answer reach(const DirId& id, std::uint64_t now);
    // The walk read the listing to its end itself: its subdirectories are
    // planned.
    void listed(const Listing& l);
    // Takes in the responses that came (when at least least are waiting)
    // and hands out more.
    void collect(std::size_t least = 1);
    // Every request in the pool is dropped, and what they were for queued
    // again (to be handed out anew, once there is a descriptor).
    void requeue();
    // The walk is over: the plan and what it holds are dropped.
    void end();

    bool empty() const { return dirs_.empty() && in_flight_ == 0; }
    std::optional<State> state_of(const DirId& id) const;
    std::size_t in_flight() const { return in_flight_; }
    const PlannerStats& stats() const { return stats_; }

  private:
    struct Dir {
        DirId id;
        State state = State::queued;
        dev_t parent_dev = 0;
        // The directory it is in, held open by the reader that read it.
        std::shared_ptr<const HeldDir> parent;
        std::uint64_t ticket = 0;
        std::shared_ptr<Listing> listing;  // when ready
        std::size_t bytes = 0;
    };
    using Dirs = std::map<WalkPlace, Dir>;
    using DirIt = Dirs::iterator;
    // The records' own ids and places serve as keys (a map's nodes stay put).
    struct Key {
        int drive;
        std::string_view rel;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const noexcept {
            return std::hash<std::string_view>()(k.rel) ^
                   static_cast<std::size_t>(k.drive) * 0x9E3779B9u;
        }
    };
    struct ByPlace {
        bool operator()(DirIt a, DirIt b) const { return a->first < b->first; }
    };
    static Key key_of(const DirId& id) { return {id.drive, id.rel}; }

    void move_to(const WalkPlace& place);
    void add_children(DirIt parent, const Listing& l, bool from_walk);
    // Hands the pool more, when half its share is done (or now, when urgent).
    void hand_out(bool urgent = false);
    // How many may be handed to the pool at a time: the settings' depth,
    // or kPerReader for each reader the pool lets read at once now.
    std::size_t depth() const;
    static constexpr std::size_t kPerReader = 4;
    // Whether the window has room for more to be read beside those handed
    // out (and more again, in bytes as much as they would take).
    bool room(std::size_t more) const;
    // Pushes the furthest ready directory after place out of the window.
    bool evict_after(DirIt place);
    // Whether the walk will be at place before a worker could read it:
    // fewer than lead planned directories lie between.
    bool walk_near(const WalkPlace& place) const;
    void keep_lead();
    void take_ready(DirIt it);
    // Drops the record at it, with everything it holds.
    DirIt forget(DirIt it);
    void drop_furthest_queued();

    ReadPool& pool_;
    ListingPool& spare_;
    PlannerSettings s_;
    std::array<std::shared_ptr<UniqueFd>, CDRIVES> drives_{};
    Dirs dirs_;
    std::unordered_map<Key, DirIt, KeyHash> index_;
    std::set<DirIt, ByPlace> queued_;
    std::set<DirIt, ByPlace> ready_;
    std::unordered_map<std::uint64_t, DirIt> tickets_;  // of the records being read
    std::size_t in_flight_ = 0;                         // handed to the pool, not yet answered
    std::size_t ready_bytes_ = 0;
    std::size_t mean_bytes_ = 1024;  // of a listing, lately
    bool window_full_ = false;       // when last handed out
    std::uint64_t next_ticket_ = 0;
    unsigned next_root_ = 0xFFFF;  // new parts of the walk come first
    WalkPlace position_;
    bool planned_ = false;  // since the last end
    std::vector<ReadRequest> batch_;
    std::vector<DirIt> batch_places_;
    std::vector<PreparedDir> responses_;
    PlannerStats stats_;
};

}  // namespace pm
