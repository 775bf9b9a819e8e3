/*
 * Turns a listing into read jobs for its subdirectories and holds the jobs in a map keyed by place
 * in the walk. A place is the parent's place plus two index bytes, so the map's byte order is the
 * walk's order: begin() is the nearest directory, the last entry the furthest. Taking a job out
 * moves it to the caller and erases its entry.
 */
#include "doscalls/readahead_queue.h"

#include <dirent.h>

#include <cstring>

#include "doscalls/host_path.h"

namespace pm {

namespace {

USHORT attributes_of(const Listing::Record& r) {
    USHORT a;
    std::memcpy(&a, r.head + offsetof(FILEFINDBUF, attrFile), sizeof a);
    return a;
}

}  // namespace

std::vector<Subdirectory> subdirectories_of(const Listing& l, bool from_walk) {
    std::vector<Subdirectory> out;
    // An index must fit the two bytes child_place gives it; 65536 would wrap to the place of entry
    // 0.
    for (std::size_t i = 0; i < l.entries.size() && i < 0x10000; ++i) {
        const Listing::Entry& e = l.entries[i];
        const std::string_view name = l.name(e);
        if (name[0] == '.' || !platform_name(name))
            continue;
        if (e.record != Listing::kNoRecord) {
            // Equality, not a bit test: a directory with any further attribute bit is left out.
            if (attributes_of(l.records[e.record]) != FILE_DIRECTORY)
                continue;
        } else if (!from_walk || (e.type != DT_DIR && e.type != DT_UNKNOWN)) {
            continue;
        }
        Subdirectory& d = out.emplace_back();
        d.job.drive = l.drive;
        d.job.rel = l.rel.empty() ? std::string(name) : l.rel + "/" + std::string(name);
        d.job.parent_dev = l.dev;
        d.key = path_key(d.job);
        // Counts skipped entries too, so places keep the listing's order.
        d.index = i;
    }
    return out;
}

WalkPlace child_place(const WalkPlace& parent, std::size_t index) {
    WalkPlace p = parent;
    // Index 300 (0x012C) adds the bytes 01 2C. High byte first keeps 255 before 256, as
    // std::string compares chars as unsigned.
    p += static_cast<char>((index >> 8) & 0xFF);
    p += static_cast<char>(index & 0xFF);
    return p;
}

WalkPlace root_place(unsigned number) {
    return child_place(WalkPlace(), number & 0xFFFF);
}

bool is_within(const WalkPlace& place, const WalkPlace& ancestor) {
    return place.size() >= ancestor.size() && place.compare(0, ancestor.size(), ancestor) == 0;
}

std::string path_key(int drive, const std::string& rel) {
    std::string k(1, static_cast<char>('A' + drive));
    k += rel;
    return k;
}

std::optional<ReadJob> ReadAheadQueue::push(const WalkPlace& place, ReadJob job) {
    // On a duplicate place the queued job stays and the new one is discarded.
    if (!jobs_.emplace(place, std::move(job)).second)
        return std::nullopt;
    if (jobs_.size() <= limit_)
        return std::nullopt;
    // This may be the job just added, if its place is the furthest.
    auto last = std::prev(jobs_.end());
    ReadJob dropped = std::move(last->second);
    jobs_.erase(last);
    return dropped;
}

std::pair<WalkPlace, ReadJob> ReadAheadQueue::pop_front() {
    // The queue must not be empty here.
    auto it = jobs_.begin();
    std::pair<WalkPlace, ReadJob> out(it->first, std::move(it->second));
    jobs_.erase(it);
    return out;
}

std::optional<std::pair<WalkPlace, ReadJob>> ReadAheadQueue::second() {
    if (jobs_.size() < 2)
        return std::nullopt;
    auto it = std::next(jobs_.begin());
    std::pair<WalkPlace, ReadJob> out(it->first, std::move(it->second));
    jobs_.erase(it);
    return out;
}

std::optional<ReadJob> ReadAheadQueue::remove(const WalkPlace& place) {
    auto it = jobs_.find(place);
    if (it == jobs_.end())
        return std::nullopt;
    ReadJob j = std::move(it->second);
    jobs_.erase(it);
    return j;
}

}  // namespace pm
