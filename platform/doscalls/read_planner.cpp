#include "doscalls/read_planner.h"

#include <dirent.h>

#include <algorithm>
#include <cstring>

#include <os2.h>

#include "doscalls/host_path.h"

namespace pm {

namespace {

USHORT attributes_of(const Listing::Record& r) {
    USHORT a;
    std::memcpy(&a, r.head + offsetof(FILEFINDBUF, attrFile), sizeof a);
    return a;
}

}  // namespace

WalkPlace child_place(const WalkPlace& parent, std::size_t index) {
    WalkPlace p = parent;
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

ReadPlanner::ReadPlanner(ReadPool& pool, ListingPool& spare, const PlannerSettings& s)
    : pool_(pool), spare_(spare), s_(s) {}

void ReadPlanner::set_drive(int drive, std::shared_ptr<UniqueFd> fd) {
    if (drive >= 0 && drive < CDRIVES)
        drives_[static_cast<std::size_t>(drive)] = std::move(fd);
}

bool ReadPlanner::has_drive(int drive) const {
    return drive >= 0 && drive < CDRIVES && drives_[static_cast<std::size_t>(drive)];
}

bool ReadPlanner::holds_drives() const {
    return std::any_of(drives_.begin(), drives_.end(), [](const auto& d) { return bool(d); });
}

void ReadPlanner::drop_drives() {
    drives_ = {};
    // And the directories held open for their subdirectories: those are
    // read from the drive's directory again.
    for (auto& [place, d] : dirs_) {
        d.parent.reset();
        if (d.listing)
            d.listing->held.reset();
    }
}

ReadPlanner::Answer ReadPlanner::reach(const DirId& id, std::uint64_t now) {
    collect(std::max<std::size_t>(1, depth() / 2));
    const auto at = index_.find(key_of(id));
    if (at == index_.end()) {
        // Not in the plan: the walk reads it, and its subdirectories are
        // planned as a new part of the walk, nearest of all. (Within a
        // directory too big to plan, say: what is planned after it is kept.)
        if (next_root_ == 0)
            end();
        planned_ = true;
        const auto [it, made] = dirs_.try_emplace(root_place(next_root_--));
        it->second.id = id;
        it->second.state = State::taken;
        try {
            index_.emplace(key_of(it->second.id), it);
        } catch (...) {
            dirs_.erase(it);
            throw;
        }
        move_to(it->first);
        keep_lead();
        hand_out();
        return {Step::read, nullptr};
    }
    const DirIt it = at->second;
    move_to(it->first);
    keep_lead();
    Dir& d = it->second;
    switch (d.state) {
        case State::queued:
            if (s_.patient) {
                hand_out(true);
                return {Step::wait, nullptr};
            }
            // The walk got here first: it reads the directory itself, and the
            // read-ahead goes on past it.
            queued_.erase(it);
            d.state = State::taken;
            ++stats_.overtaken;
            hand_out();
            return {Step::read, nullptr};
        case State::reading:
            collect();
            if (d.state != State::reading)
                return reach(id, now);
            if (!s_.patient && d.ticket > pool_.begun_through() && pool_.withdraw(d.ticket)) {
                // Handed out, but no reader has begun it: the walk reads it
                // itself rather than wait for one.
                tickets_.erase(d.ticket);
                --in_flight_;
                d.state = State::taken;
                ++stats_.overtaken;
                hand_out();
                return {Step::read, nullptr};
            }
            return {Step::wait, nullptr};
        case State::ready: {
            std::shared_ptr<Listing> l = std::move(d.listing);
            take_ready(it);
            if (now > l->records_at + s_.listing_life_ms) {
                ++stats_.stale;  // held too long: read afresh
                spare_.give(l);
                hand_out();
                return {Step::read, nullptr};
            }
            ++stats_.taken;
            hand_out();
            return {Step::take, std::move(l)};
        }
        case State::left:
        case State::taken:  // taken before: the walk's second pass, say
            d.state = State::taken;
            break;
    }
    hand_out();
    return {Step::read, nullptr};
}

void ReadPlanner::take_ready(DirIt it) {
    Dir& d = it->second;
    ready_.erase(it);
    ready_bytes_ -= std::min(ready_bytes_, d.bytes);
    d.bytes = 0;
    d.state = State::taken;
}

void ReadPlanner::listed(const Listing& l) {
    const auto at = index_.find(key_of(l.id));
    if (at == index_.end())
        return;
    add_children(at->second, l, true);
    hand_out();
}

void ReadPlanner::add_children(DirIt parent, const Listing& l, bool from_walk) {
    for (std::size_t i = 0; i < l.entries.size() && i < 0x10000; ++i) {
        // The subdirectories the walk will enter: listed with the directory
        // attribute alone. From the walk's own read an entry not stat'ed
        // counts by its type (the reader checks it when it opens it); from a
        // reader's, its record decides.
        const Listing::Entry& e = l.entries[i];
        const std::string_view name = l.name(e);
        if (name[0] == '.')
            continue;
        if (e.record != Listing::kNoRecord) {
            if (attributes_of(l.records[e.record]) != FILE_DIRECTORY)
                continue;
        } else if (!from_walk || (e.type != DT_DIR && e.type != DT_UNKNOWN)) {
            continue;
        }
        if (!platform_name(name))
            continue;
        WalkPlace p = child_place(parent->first, i);
        if (p < position_)
            continue;
        const auto [it, made] = dirs_.try_emplace(std::move(p));
        if (!made)
            continue;
        Dir& d = it->second;
        try {
            d.id = l.id.child(name);
            d.parent_dev = l.dev;
            if (!from_walk)
                d.parent = l.held;
            if (!index_.emplace(key_of(d.id), it).second) {
                dirs_.erase(it);  // planned already, elsewhere
                continue;
            }
        } catch (...) {
            dirs_.erase(it);
            throw;
        }
        try {
            queued_.insert(it);
        } catch (...) {
            index_.erase(key_of(d.id));
            dirs_.erase(it);
            throw;
        }
        if (queued_.size() > s_.queue_limit)
            drop_furthest_queued();
    }
}

void ReadPlanner::drop_furthest_queued() {
    forget(*std::prev(queued_.end()));
}

bool ReadPlanner::room(std::size_t more) const {
    const std::size_t reading = in_flight_ + more;
    return ready_.size() + reading < s_.window_dirs &&
           ready_bytes_ + reading * mean_bytes_ < s_.window_bytes;
}

bool ReadPlanner::walk_near(const WalkPlace& place) const {
    if (s_.patient)
        return false;
    std::size_t between = 0;
    for (auto it = dirs_.upper_bound(position_);
         it != dirs_.end() && it->first < place && between < s_.lead; ++it) {
        ++between;
    }
    return between < s_.lead;
}

void ReadPlanner::keep_lead() {
    if (s_.patient || in_flight_ == 0)
        return;
    // The next few directories the walk reaches before a reader would begin
    // them: those handed out and not begun are taken back, for the walk.
    // (What a reader has begun is known without asking the pool.)
    const std::uint64_t begun = pool_.begun_through();
    std::size_t n = 0;
    for (auto it = dirs_.upper_bound(position_); it != dirs_.end() && n < s_.lead; ++it, ++n) {
        Dir& d = it->second;
        if (d.state != State::reading || d.ticket <= begun || !pool_.withdraw(d.ticket))
            continue;
        tickets_.erase(d.ticket);
        --in_flight_;
        d.state = State::left;
    }
}

bool ReadPlanner::evict_after(DirIt place) {
    if (ready_.empty() || !(place->first < (*ready_.rbegin())->first))
        return false;
    const DirIt out = *ready_.rbegin();
    Dir& d = out->second;
    spare_.give(d.listing);
    d.listing.reset();
    ready_.erase(out);
    ready_bytes_ -= std::min(ready_bytes_, d.bytes);
    d.bytes = 0;
    d.state = State::queued;
    queued_.insert(out);
    ++stats_.evicted;
    // (The furthest queued now lies after place and what is handed out
    // with it: dropping it leaves those.)
    if (queued_.size() > s_.queue_limit)
        drop_furthest_queued();
    return true;
}

std::size_t ReadPlanner::depth() const {
    return std::max<std::size_t>(s_.depth, kPerReader * pool_.readers());
}

void ReadPlanner::hand_out(bool urgent) {
    // A few at a time: one hand-over, one lock, one wake-up serve many.
    // So too once the window was full: more only when a quarter is free.
    const std::size_t most = depth();
    if (!urgent) {
        const std::size_t unanswered = in_flight_ - std::min(in_flight_, pool_.answered());
        if (unanswered * 2 > most)
            return;
        if (window_full_ && !room(std::max<std::size_t>(1, s_.window_dirs / 4)))
            return;
    }
    window_full_ = false;
    batch_.clear();
    batch_places_.clear();
    bool near = true;  // until one is found that is not
    for (auto q = queued_.begin(); q != queued_.end(); ++q) {
        const bool first = urgent && batch_.empty();  // what the walk waits for
        if (in_flight_ + batch_.size() >= most && !first)
            break;
        const DirIt it = *q;
        if (near && (near = walk_near(it->first)))
            continue;  // the walk reads it itself
        if (!room(batch_.size()) && !evict_after(it) && !first) {
            window_full_ = true;
            break;
        }
        const Dir& d = it->second;
        if (!has_drive(d.id.drive))
            continue;
        ReadRequest& r = batch_.emplace_back();
        r.ticket = next_ticket_ + batch_.size();
        r.id = d.id;
        r.at = drives_[static_cast<std::size_t>(d.id.drive)];
        r.parent = d.parent;
        r.parent_dev = d.parent_dev;
        r.into = spare_.take();
        batch_places_.push_back(it);
    }
    if (batch_.empty())
        return;
    const std::size_t offered = batch_.size();
    pool_.submit(batch_);
    // Those the pool took are being read; any it left stay queued.
    const std::size_t taken = offered - batch_.size();
    for (std::size_t i = 0; i < taken; ++i) {
        const DirIt it = batch_places_[i];
        Dir& d = it->second;
        d.state = State::reading;
        d.ticket = next_ticket_ + i + 1;
        d.parent.reset();  // the request holds it while it is read
        queued_.erase(it);
        tickets_.emplace(d.ticket, it);
    }
    next_ticket_ += offered;
    in_flight_ += taken;
    stats_.peak_dirs = std::max(stats_.peak_dirs, ready_.size() + in_flight_);
    for (ReadRequest& r : batch_)
        spare_.give(r.into);
    batch_.clear();
}

void ReadPlanner::collect(std::size_t least) {
    if (in_flight_ == 0)
        return;
    pool_.collect(responses_, least);
    for (PreparedDir& r : responses_) {
        if (in_flight_ > 0)
            --in_flight_;
        const auto t = tickets_.find(r.ticket);
        if (t == tickets_.end()) {
            spare_.give(r.listing);  // the walk went past it
            continue;
        }
        const DirIt it = t->second;
        tickets_.erase(t);
        if (r.read)
            add_children(it, *r.listing, false);
        Dir& d = it->second;
        if (r.read && r.usable) {
            ++stats_.prepared;
            d.state = State::ready;
            d.bytes = footprint(*r.listing);
            d.listing = std::move(r.listing);
            ready_.insert(it);
            ready_bytes_ += d.bytes;
            mean_bytes_ = (7 * mean_bytes_ + d.bytes) / 8;
            stats_.peak_bytes = std::max(stats_.peak_bytes, ready_bytes_);
        } else {
            d.state = State::left;
            spare_.give(r.listing);
        }
    }
    responses_.clear();
    hand_out();
}

void ReadPlanner::move_to(const WalkPlace& place) {
    // (place may be a record's own key, which forget leaves.)
    position_ = place;
    // Of what lies before it, only the directories the walk is inside stay.
    for (auto it = dirs_.begin(); it != dirs_.end() && it->first < position_;) {
        if (it->second.state == State::taken && is_within(position_, it->first))
            ++it;
        else
            it = forget(it);
    }
}

ReadPlanner::DirIt ReadPlanner::forget(DirIt it) {
    Dir& d = it->second;
    switch (d.state) {
        case State::queued:
            queued_.erase(it);
            break;
        case State::reading:
            // Not begun, it is not read at all; else its answer is dropped
            // when it comes.
            tickets_.erase(d.ticket);
            if (d.ticket > pool_.begun_through() && pool_.withdraw(d.ticket))
                --in_flight_;
            break;
        case State::ready:
            ready_.erase(it);
            ready_bytes_ -= std::min(ready_bytes_, d.bytes);
            spare_.give(d.listing);
            break;
        case State::left:
        case State::taken:
            break;
    }
    index_.erase(key_of(d.id));
    return dirs_.erase(it);
}

void ReadPlanner::requeue() {
    pool_.cancel();
    in_flight_ = 0;
    tickets_.clear();
    for (auto it = dirs_.begin(); it != dirs_.end(); ++it) {
        if (it->second.state != State::reading)
            continue;
        it->second.state = State::queued;
        it->second.ticket = 0;
        queued_.insert(it);
    }
}

void ReadPlanner::end() {
    pool_.cancel();
    for (auto& [place, d] : dirs_)
        spare_.give(d.listing);
    index_.clear();
    queued_.clear();
    ready_.clear();
    tickets_.clear();
    dirs_.clear();
    in_flight_ = 0;
    ready_bytes_ = 0;
    window_full_ = false;
    position_.clear();
    next_root_ = 0xFFFF;
    drop_drives();
    if (planned_)
        ++stats_.sessions;
    planned_ = false;
}

std::optional<ReadPlanner::State> ReadPlanner::state_of(const DirId& id) const {
    const auto at = index_.find(key_of(id));
    if (at == index_.end())
        return std::nullopt;
    return at->second->second.state;
}

}  // namespace pm
