// How many of the pool's readers may read at once. Most reads keep a CPU
// busy (the directories are in memory): then readers beyond one per CPU
// only take CPUs from each other and from the walk. On a mount that caches
// nothing (a network file system, every call a round trip to its server)
// or a cold disk, a read spends most of its time blocked, and more readers
// than CPUs keep more calls in flight.
//
// The pool samples one read in eight: its CPU time, its time, and whether
// it blocked (went to sleep of its own accord; a read that was only
// preempted did not wait for its file system and counts as using its
// CPU all along). More readers help only while the readers are behind the
// walk: it waited for a read, or came to a directory handed out that no
// reader had begun. Where they are ahead, the walk itself is the limit,
// and on a mount whose server takes requests in turn more readers would
// only queue before the walk's own calls.
//
// So: while the sampled reads spend less than a third of their time on a
// CPU (the last one, and those lately on average) and the readers are
// behind, the limit grows by a quarter at a time, from the start towards
// the most; while they are ahead, it steps back by a fifth towards the
// start; once the reads spend more than half their time on a CPU on
// average, it falls back to the start. Otherwise it holds.
#pragma once

#include <cstdint>

namespace pm {

// How many readers a pool starts with, and how many it may grow to while
// its reads wait. A single number is a fixed count.
struct ReaderCount {
    ReaderCount(unsigned n = 0) : start(n), most(n) {}  // NOLINT: a fixed count converts
    ReaderCount(unsigned s, unsigned m) : start(s), most(m < s ? s : m) {}
    unsigned start;
    unsigned most;
};

class ReaderLimit {
  public:
    explicit ReaderLimit(ReaderCount count) : count_(count), now_(count.start) {}

    // A sampled read: its CPU time and time (ns), whether it blocked, and
    // whether the readers were behind the walk since the last sample.
    // Whether the limit changed.
    bool sample(std::int64_t cpu_ns, std::int64_t wall_ns, bool blocked, bool behind);

    unsigned now() const { return now_; }
    const ReaderCount& count() const { return count_; }
    // Whether the sampled reads lately keep a CPU busy more than half
    // their time (false before the first sample).
    bool cpu_bound() const { return sampled_ && share_ > kCpuBound; }
    double share() const { return share_; }

    static constexpr double kWaiting = 1.0 / 3;  // below it the reads wait: grow
    static constexpr double kCpuBound = 0.5;     // above it they compute: back to the start

  private:
    ReaderCount count_;
    unsigned now_;
    bool sampled_ = false;
    double share_ = 0;  // CPU time over time, of the sampled reads lately
};

}  // namespace pm
