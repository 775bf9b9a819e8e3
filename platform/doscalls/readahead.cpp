#include "doscalls/readahead.h"

#include <fcntl.h>

#include <algorithm>
#include <thread>

#include "core/heartbeat.h"
#include "doscalls/prepare_dir.h"

namespace pm {

namespace {

// How long the walk waits for a reader at a time before it beats the long
// work's heartbeat: the screen stays paced and a stop is heard while a slow
// read goes on.
constexpr std::chrono::milliseconds kWalkBeat{20};

}  // namespace

ReadAhead::ReadAhead(ReaderCount workers, std::shared_ptr<KernelFs> kernel_fs, ListingPool& spare,
                     ReadAheadSettings s, std::shared_ptr<LocalZone> zone)
    : workers_(std::min(workers.start, kMaxReadAheadWorkers)),
      most_(std::min(workers.most, kMaxReadAheadWorkers)),
      s_(s),
      spare_(spare) {
    pool_ = std::make_unique<ReaderPool>(ReaderCount(workers_, most_), std::move(kernel_fs),
                                         reader_settings(), std::move(zone));
    planner_ = std::make_unique<ReadPlanner>(*pool_, spare_, planner_settings());
}

ReadAhead::~ReadAhead() {
    // The workers first: none runs the walk's end while the plan goes.
    pool_.reset();
    planner_.reset();
}

PlannerSettings ReadAhead::planner_settings() const {
    PlannerSettings p;
    // The window always has room beyond the directories being read.
    p.window_dirs = std::max<std::size_t>(s_.window_dirs, 2 * most_ + 2);
    p.window_bytes = s_.window_bytes;
    p.queue_limit = s_.queue_limit;
    // Enough handed out at a time that the workers seldom run dry between
    // two hand-overs (each a lock and, for an idle worker, a wake-up); the
    // planner hands out more while the pool lets more read.
    p.depth = std::max(8u, 4 * workers_);
    p.patient = s_.seams.patient;
    p.listing_life_ms = s_.listing_life_ms;
    return p;
}

ReaderSettings ReadAhead::reader_settings() const {
    return {s_.listing_limit, s_.settle_ns, s_.seams.read_delay_ms};
}

std::shared_ptr<const Listing> ReadAhead::claim(const DirId& id, int root_fd) {
    if (workers_ == 0 || id.drive < 0 || id.drive >= CDRIVES)
        return nullptr;
    std::unique_lock<std::mutex> lock(mutex_);
    if (!started_) {
        started_ = true;
        workers_ = pool_->start();
        if (workers_ == 0)
            return nullptr;
        most_ = pool_->most();
        planner_->set(planner_settings());
    }
    quiet_ = false;
    try {
        // Each enumeration of a drive's own directory takes it afresh: the
        // drive may have moved.
        if (id.is_root() || !planner_->has_drive(id.drive)) {
            planner_->set_drive(id.drive,
                                std::make_shared<UniqueFd>(::fcntl(root_fd, F_DUPFD_CLOEXEC, 0)));
        }
        bool counted = false;
        for (;;) {
            ReadPlanner::Answer a = planner_->reach(id, steady_ms());
            if (a.step == ReadPlanner::Step::take)
                return a.listing;
            if (a.step == ReadPlanner::Step::read)
                return nullptr;
            if (!counted) {
                counted = true;
                ++waited_;
            }
            // Waits for the read in slices, beating the heartbeat between
            // them (without the lock). Stopped meanwhile, the walk reads it.
            if (!pool_->wait(kWalkBeat)) {
                lock.unlock();
                const bool go_on = svc<Heartbeat>().beat();
                lock.lock();
                if (!go_on)
                    return nullptr;
            }
        }
    } catch (...) {
        planner_->end();  // no memory for the plan: the walk reads everything itself
        return nullptr;
    }
}

void ReadAhead::listed(const Listing& l) {
    if (workers_ == 0 || !started_)
        return;
    std::lock_guard<std::mutex> lock(mutex_);
    try {
        planner_->listed(l);
    } catch (...) {
        planner_->end();
    }
}

void ReadAhead::give_back(std::shared_ptr<Listing> l) {
    spare_.give(l);
}

void ReadAhead::walk_busy() {
    if (workers_ == 0)
        return;
    std::lock_guard<std::mutex> lock(mutex_);
    quiet_ = false;
}

void ReadAhead::walk_quiet() {
    if (workers_ == 0 || !started_)
        return;
    std::lock_guard<std::mutex> lock(mutex_);
    quiet_ = true;
    pool_->when_quiet(std::chrono::milliseconds(s_.linger_ms), [this] { end_if_quiet(); });
}

void ReadAhead::end_if_quiet() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (quiet_)
        planner_->end();
}

bool ReadAhead::give_way(bool everything) {
    if (workers_ == 0 || !started_)
        return false;
    std::unique_lock<std::mutex> lock(mutex_);
    ++gave_way_;
    pool_->pause();
    if (everything)
        planner_->end();
    else
        planner_->requeue();
    // Reads end on their own in a moment; the heartbeat goes on meanwhile.
    while (!pool_->wait_reads_end(kWalkBeat)) {
        lock.unlock();
        svc<Heartbeat>().beat();
        lock.lock();
    }
    planner_->drop_drives();  // taken again at the walk's next claim
    pool_->short_of_descriptors();
    return true;
}

void ReadAhead::resume() {
    if (workers_ == 0)
        return;
    pool_->resume();
}

void ReadAhead::set(const ReadAheadSettings& s) {
    std::lock_guard<std::mutex> lock(mutex_);
    s_ = s;
    pool_->set(reader_settings());
    planner_->set(planner_settings());
}

ReadAheadSettings ReadAhead::settings() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return s_;
}

bool ReadAhead::wait_idle(std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (planner_->empty() && !planner_->holds_drives() && pool_->idle())
                return true;
        }
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

bool ReadAhead::holds_ready(const DirId& id) {
    std::lock_guard<std::mutex> lock(mutex_);
    planner_->collect();
    return planner_->state_of(id) == ReadPlanner::State::ready;
}

ReadAheadStats ReadAhead::stats() const {
    std::lock_guard<std::mutex> lock(mutex_);
    const PlannerStats& p = planner_->stats();
    const ReaderStats r = pool_->stats();
    ReadAheadStats s;
    s.reads = r.reads;
    s.prepared = p.prepared;
    s.taken = p.taken;
    s.overtaken = p.overtaken;
    s.waited = waited_;
    s.evicted = p.evicted;
    s.sessions = p.sessions;
    s.failed = r.failed;
    s.gave_way = gave_way_;
    s.reading = r.reading;
    s.peak_readers = r.peak_readers;
    s.peak_dirs = p.peak_dirs;
    s.peak_bytes = p.peak_bytes;
    return s;
}

}  // namespace pm
