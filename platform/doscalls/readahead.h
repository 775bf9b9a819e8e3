// Read-ahead of the directory walk: while the walk (one thread, depth
// first, in host order) enumerates, worker threads read the directories it
// will enter next, in that order, and hold them prepared (listing, the
// record of every entry, the directory's identity) for the DosFindFirst that
// asks for one.
//
//   walk  --claim(dir)-->  index --> queue (to read) | window (read) | trail (taken)
//   walk  --listed(dir)--> its subdirectories join the queue
//   worker: queue front --> prepare_directory --> window, its subdirectories
//           join the queue ahead of older work (nearest next first)
//
// The walk never waits for a directory no worker has begun: it reads it
// itself, and the read-ahead moves past it (a directory being read is
// waited for; reading it twice would only double the work). A worker does
// not begin the directory the walk is about to reach: it leaves that one to
// the walk and reads the next. Whatever lies before the walk's place is
// dropped. With each prepared directory it claims, the walk takes the ready
// ones that follow it, and claims those without the lock. When no
// enumeration has been open for a short time (the walk ended), or at exit,
// queued work is dropped, the window emptied and the drive descriptors
// closed; the workers wait idle.
//
// Workers block every signal, never touch the platform's services, and own
// the descriptors they open; they share only the state here, under one
// mutex. Where the walk and the workers outnumber the CPUs, reads that keep
// a CPU busy go no more at a time than leave the walk a CPU of its own.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "doscalls/kernel_fs.h"
#include "doscalls/listing.h"
#include "doscalls/readahead_settings.h"
#include "doscalls/worker_thread.h"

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
    std::size_t peak_dirs = 0;         // of the window
    std::size_t peak_bytes = 0;
};

// The name the worker threads go by (in /proc, ps, a debugger).
constexpr const char* kWorkerName = "trovik-readahd";

class ReadAhead {
  public:
    ReadAhead(unsigned workers, std::shared_ptr<KernelFs> kernel_fs, ReadAheadSettings s = {});
    // Drops all work, tells the workers to stop and joins them: a worker
    // in a read gives it up at its next entry, once the system call it is
    // in has returned.
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    unsigned workers() const { return workers_; }

    // The walk is about to enumerate the directory rel of drive (root_fd its
    // drive's directory): answers its prepared listing, to be checked against
    // the directory as it is now, or null when the walk reads it itself.
    std::shared_ptr<const Listing> claim(int drive, const std::string& rel, int root_fd);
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
    // prepared in the window.
    std::size_t threads() const { return threads_.size(); }
    bool holds_ready(int drive, const std::string& rel) const;

  private:
    struct Core;
    void start_threads();
    // The walk's own: ready directories taken along with one it claimed,
    // next in its order, so that most claims need no lock.
    static constexpr std::size_t kHandOut = 32;
    static constexpr std::size_t kHandOutBytes = 512u << 10;
    struct Handed {
        std::string key;
        std::string place;
        std::shared_ptr<Listing> listing;
    };
    std::shared_ptr<Listing> take_handed(const std::string& key);
    void drop_handed_before(const std::string& place);
    void drop_handed();
    std::vector<Handed> handed_;
    std::size_t handed_at_ = 0;
    std::vector<std::shared_ptr<Listing>> returned_;  // to give back at the next lock
    unsigned workers_;
    std::shared_ptr<Core> core_;
    std::vector<std::unique_ptr<WorkerThread>> threads_;
    bool started_ = false;
};

}  // namespace pm
