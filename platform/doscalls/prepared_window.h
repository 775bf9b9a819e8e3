// The directories the read-ahead holds for the walk: those being read and
// those read (prepared, or found to be left to the walk), by their place in
// the walk. The window is bounded in directories and in bytes; when it is
// full, a nearer directory to read may push out the furthest one held,
// which goes back to be read again later.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "doscalls/listing.h"
#include "doscalls/readahead_queue.h"

namespace pm {

struct WindowEntry {
    enum class State { reading, ready, left };
    State state = State::reading;
    ReadJob job;
    std::shared_ptr<Listing> listing;  // when ready
    std::size_t bytes = 0;
    bool passed = false;  // the walk went past it while it was read
};

class PreparedWindow {
  public:
    PreparedWindow(std::size_t max_dirs, std::size_t max_bytes)
        : max_dirs_(max_dirs), max_bytes_(max_bytes) {}

    // Whether another directory may be read; with a divisor d, whether a
    // d-th of the window is free.
    // How many entries lie after from and before to, counting up to limit.
    std::size_t count_between(const WalkPlace& from, const WalkPlace& to, std::size_t limit) const;
    bool has_room(std::size_t d = 0) const {
        if (d == 0)
            return entries_.size() < max_dirs_ && bytes_ < max_bytes_;
        return entries_.size() + max_dirs_ / d <= max_dirs_ &&
               bytes_ + max_bytes_ / d <= max_bytes_;
    }
    // A directory is being read.
    void start(const WalkPlace& place, ReadJob job);
    WindowEntry* find(const WalkPlace& place);
    const WindowEntry* find(const WalkPlace& place) const;
    // Its read is done: prepared with its listing, or (null) left to the walk.
    void finish(const WalkPlace& place, std::shared_ptr<Listing> listing);
    // Removes the entry, answering its listing if it was ready.
    std::shared_ptr<Listing> take(const WalkPlace& place);
    // The entry right after place, removed, when it is ready and lies
    // before limit (null: no limit).
    std::optional<std::pair<WalkPlace, std::shared_ptr<Listing>>> take_ready_after(
        const WalkPlace& place, const WalkPlace* limit);
    // The furthest entry not being read, when it lies after place: removed,
    // with its job.
    std::optional<std::pair<WalkPlace, ReadJob>> evict_after(const WalkPlace& place);
    // Drops every entry before place (the walk went past them); forget is
    // called with each job. One being read is only marked passed: it goes
    // when its read ends.
    template <class Forget>
    void drop_before(const WalkPlace& place, Forget forget) {
        auto end = entries_.lower_bound(place);
        for (auto it = entries_.begin(); it != end;) {
            if (it->second.state == WindowEntry::State::reading) {
                it->second.passed = true;
                ++it;
                continue;
            }
            forget(it->second.job);
            bytes_ -= it->second.bytes;
            it = entries_.erase(it);
        }
    }
    void clear();
    void set_bounds(std::size_t max_dirs, std::size_t max_bytes);

    std::size_t size() const { return entries_.size(); }
    std::size_t bytes() const { return bytes_; }
    std::size_t peak_dirs() const { return peak_dirs_; }
    std::size_t peak_bytes() const { return peak_bytes_; }

  private:
    std::map<WalkPlace, WindowEntry> entries_;
    std::size_t max_dirs_, max_bytes_;
    std::size_t bytes_ = 0;
    std::size_t peak_dirs_ = 0, peak_bytes_ = 0;
};

}  // namespace pm
