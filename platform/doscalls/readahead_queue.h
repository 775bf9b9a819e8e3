// The directories the read-ahead is still to read, in the order the walk
// will enter them. The walk enters subdirectories depth first in host
// order, so a directory's place in the walk is its parent's place followed
// by its index in the parent's listing; places compare as byte strings in
// the walk's order (a parent before its subdirectories, those before the
// parent's next sibling). The nearest place is read first.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "doscalls/listing.h"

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

// A directory to read: its path below the drive's directory, and the
// device of the directory it was found in.
struct ReadJob {
    int drive = -1;
    std::string rel;
    dev_t parent_dev = 0;
};

// The key a directory is known by: its drive and path.
std::string path_key(int drive, const std::string& rel);
inline std::string path_key(const ReadJob& j) {
    return path_key(j.drive, j.rel);
}

// A subdirectory the walk will enter, found in a listing.
struct Subdirectory {
    std::string key;
    ReadJob job;
    std::size_t index;  // in the listing
};

// The subdirectories of l that the walk will enter: listed with the
// directory attribute alone. From the walk's own read an entry not stat'ed
// counts by its type (the worker checks it when it opens it); from a
// worker's read, its record decides. Made before the lock is taken.
std::vector<Subdirectory> subdirectories_of(const Listing& l, bool from_walk);

class ReadAheadQueue {
  public:
    explicit ReadAheadQueue(std::size_t limit) : limit_(limit) {}

    // Adds a directory at its place (unless one is there). Over the limit, the furthest one is
    // dropped and answered (the walk reads it itself when it gets there).
    std::optional<ReadJob> push(const WalkPlace& place, ReadJob job);
    bool empty() const { return jobs_.empty(); }
    std::size_t size() const { return jobs_.size(); }
    bool contains(const WalkPlace& place) const { return jobs_.count(place) != 0; }
    const WalkPlace& front_place() const { return jobs_.begin()->first; }
    // The place of the nearest directory after place, or null.
    const WalkPlace* first_after(const WalkPlace& place) const {
        auto it = jobs_.upper_bound(place);
        return it == jobs_.end() ? nullptr : &it->first;
    }
    // The nearest directory, removed.
    std::pair<WalkPlace, ReadJob> pop_front();
    // The second nearest, removed, if there is one.
    std::optional<std::pair<WalkPlace, ReadJob>> second();
    // Removes the directory at place, if queued.
    std::optional<ReadJob> remove(const WalkPlace& place);
    // Drops every directory before place (the walk went past them); forget
    // is called with each.
    template <class Forget>
    void drop_before(const WalkPlace& place, Forget forget) {
        auto end = jobs_.lower_bound(place);
        for (auto it = jobs_.begin(); it != end;) {
            forget(it->second);
            it = jobs_.erase(it);
        }
    }
    void clear() { jobs_.clear(); }
    void set_limit(std::size_t limit) { limit_ = limit; }

  private:
    std::map<WalkPlace, ReadJob> jobs_;
    std::size_t limit_;
};

}  // namespace pm
