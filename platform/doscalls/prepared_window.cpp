/*
 * Holds directories in a map ordered by their place in the walk, so that neighbours and the
 * furthest entry are found by stepping through it. start adds an entry, finish settles it as ready
 * or left, and take, take_ready_after or evict_after removes it. bytes_ stays the sum of the
 * entries' bytes. There is no lock, so calls must not overlap.
 */
#include "doscalls/prepared_window.h"

#include <algorithm>

namespace pm {

void PreparedWindow::start(const WalkPlace& place, ReadJob job) {
    WindowEntry& e = entries_[place];
    e.state = WindowEntry::State::reading;
    e.job = std::move(job);
    peak_dirs_ = std::max(peak_dirs_, entries_.size());
}

std::size_t PreparedWindow::count_between(const WalkPlace& from, const WalkPlace& to,
                                          std::size_t limit) const {
    std::size_t n = 0;
    for (auto it = entries_.upper_bound(from); it != entries_.end() && it->first < to && n < limit;
         ++it) {
        ++n;
    }
    return n;
}

WindowEntry* PreparedWindow::find(const WalkPlace& place) {
    auto it = entries_.find(place);
    return it == entries_.end() ? nullptr : &it->second;
}

const WindowEntry* PreparedWindow::find(const WalkPlace& place) const {
    auto it = entries_.find(place);
    return it == entries_.end() ? nullptr : &it->second;
}

void PreparedWindow::finish(const WalkPlace& place, std::shared_ptr<Listing> listing) {
    WindowEntry* e = find(place);
    // The entry may have been taken or cleared while its read ran; the result is then dropped.
    if (!e)
        return;
    if (listing) {
        e->state = WindowEntry::State::ready;
        // Measured once and stored, so that removal subtracts exactly what was added.
        e->bytes = footprint(*listing);
        e->listing = std::move(listing);
        bytes_ += e->bytes;
        peak_bytes_ = std::max(peak_bytes_, bytes_);
    } else {
        e->state = WindowEntry::State::left;
    }
}

std::shared_ptr<Listing> PreparedWindow::take(const WalkPlace& place) {
    auto it = entries_.find(place);
    if (it == entries_.end())
        return nullptr;
    std::shared_ptr<Listing> l = std::move(it->second.listing);
    bytes_ -= it->second.bytes;
    entries_.erase(it);
    return l;
}

std::optional<std::pair<WalkPlace, std::shared_ptr<Listing>>> PreparedWindow::take_ready_after(
    const WalkPlace& place, const WalkPlace* limit) {
    auto it = entries_.upper_bound(place);
    // Only the very next entry counts: if it is still being read or was left to the walk, later
    // ready ones are not offered in its stead.
    if (it == entries_.end() || it->second.state != WindowEntry::State::ready ||
        it->second.passed || (limit && !(it->first < *limit))) {
        return std::nullopt;
    }
    std::pair<WalkPlace, std::shared_ptr<Listing>> out(it->first, std::move(it->second.listing));
    bytes_ -= it->second.bytes;
    entries_.erase(it);
    return out;
}

std::optional<std::pair<WalkPlace, ReadJob>> PreparedWindow::evict_after(const WalkPlace& place) {
    for (auto it = entries_.rbegin(); it != entries_.rend() && it->first > place; ++it) {
        // finish still has to find an entry being read, so the next nearer one is tried.
        if (it->second.state == WindowEntry::State::reading)
            continue;
        std::pair<WalkPlace, ReadJob> out(it->first, std::move(it->second.job));
        bytes_ -= it->second.bytes;
        // A reverse iterator's base is one element further on, so the base of the next one is this
        // entry.
        entries_.erase(std::next(it).base());
        return out;
    }
    return std::nullopt;
}

void PreparedWindow::clear() {
    entries_.clear();
    bytes_ = 0;
}

void PreparedWindow::set_bounds(std::size_t max_dirs, std::size_t max_bytes) {
    // Lower bounds remove nothing; has_room just answers false until enough entries are gone.
    max_dirs_ = max_dirs;
    max_bytes_ = max_bytes;
}

}  // namespace pm
