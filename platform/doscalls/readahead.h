// Read-ahead of the directory walk: while the walk (one thread, depth
// first, in name order) enumerates, a pool of readers reads the
// directories it will enter next and holds them prepared (listing, the
// record of every entry, the directory's identity) for the DosFindFirst
// that asks for one.
//
//   walk --claim(dir)--> planner: ready? take it | being read? wait | else read it yourself
//   walk --listed(dir)-> planner: its subdirectories planned
//   planner --requests--> ReaderPool (threads) --responses--> planner
//
// The planner (read_planner.h) holds the policy, on the walk's thread: what
// to read, in which order, what to drop. The pool (reader_pool.h) holds
// the threads and knows nothing of the walk. The walk never waits for a
// directory no reader has begun: it reads it itself (a directory being
// read is waited for, in slices that beat the long work's heartbeat). When
// no enumeration has been open for a short time (the walk ended), or at
// exit, the plan and what it holds are dropped and the drive descriptors
// closed; the workers wait idle, and at exit they are joined.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "doscalls/dir_id.h"
#include "doscalls/kernel_fs.h"
#include "doscalls/listing.h"
#include "doscalls/local_zone.h"
#include "doscalls/read_planner.h"
#include "doscalls/reader_pool.h"
#include "doscalls/readahead_settings.h"

namespace pm {

struct ReadAheadStats {
    unsigned long long reads = 0;      // directories the workers read
    unsigned long long prepared = 0;   // of them, held ready for the walk
    unsigned long long taken = 0;      // handed to the walk
    unsigned long long overtaken = 0;  // queued, read by the walk itself
    unsigned long long waited = 0;     // the walk waited for one being read
    unsigned long long evicted = 0;    // pushed out of a full window
    unsigned long long sessions = 0;   // walks seen to their end
    unsigned long long failed = 0;     // reads a worker gave up (no memory, say)
    unsigned long long gave_way = 0;   // times the workers let go of descriptors
    std::size_t reading = 0;           // directories being read now
    unsigned peak_readers = 0;         // the most let read at once
    std::size_t peak_dirs = 0;         // of the window
    std::size_t peak_bytes = 0;
};

class ReadAhead {
  public:
    // spare: the listings done with, whose memory serves again (the
    // walk's, which outlives this).
    // workers: how many readers start, and how many there may be while
    // their reads wait. zone: the walk's time zone, which the readers
    // share (null: their own).
    ReadAhead(ReaderCount workers, std::shared_ptr<KernelFs> kernel_fs, ListingPool& spare,
              ReadAheadSettings s = {}, std::shared_ptr<LocalZone> zone = nullptr);
    // Drops all work, tells the workers to stop and joins them: a worker
    // in a read gives it up at its next entry, once the system call it is
    // in has returned.
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    unsigned workers() const { return workers_; }

    // The walk is about to enumerate the directory id (root_fd its drive's
    // directory): answers its prepared listing, to be checked against the
    // directory as it is now, or null when the walk reads it itself.
    std::shared_ptr<const Listing> claim(const DirId& id, int root_fd);
    // The walk read a directory to its end itself: its subdirectories are
    // read ahead.
    void listed(const Listing& l);
    // A listing claimed before, done with: its memory serves again.
    void give_back(std::shared_ptr<Listing> l);
    // Whether an enumeration is open (the walk going on).
    void walk_busy();
    void walk_quiet();
    // The walk ran out of descriptors (or, with everything, memory): the
    // workers begin no read until resume(), those reading end their reads,
    // and the drive descriptors the read-ahead keeps are closed; with
    // everything, all it plans and holds is dropped too. False when there
    // are no workers (the walk then has no reason to try again).
    bool give_way(bool everything);
    void resume();

    void set(const ReadAheadSettings& s);
    ReadAheadSettings settings() const;
    // Waits until the walk's end has been seen: nothing queued, held or
    // being read, no drive descriptor kept. False on timeout.
    bool wait_idle(std::chrono::milliseconds timeout);
    ReadAheadStats stats() const;
    // Test seams: worker threads started; whether the directory is held
    // prepared.
    std::size_t threads() const { return pool_->threads(); }
    bool holds_ready(const DirId& id);

  private:
    PlannerSettings planner_settings() const;
    ReaderSettings reader_settings() const;
    // Run by a worker once the walk has been quiet for a while.
    void end_if_quiet();

    unsigned workers_;
    unsigned most_;
    ReadAheadSettings s_;
    ListingPool& spare_;
    bool started_ = false;
    bool quiet_ = true;
    unsigned long long waited_ = 0, gave_way_ = 0;
    // The walk's thread and, at the walk's end, the worker that drops the
    // plan: the planner is touched under this alone.
    mutable std::mutex mutex_;
    std::unique_ptr<ReaderPool> pool_;
    std::unique_ptr<ReadPlanner> planner_;
};

}  // namespace pm
