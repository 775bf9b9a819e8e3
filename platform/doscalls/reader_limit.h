// How many of the pool's readers may read at once. Reads that never block
// keep a CPU busy (the directories are in memory): then readers beyond one
// per CPU only take CPUs from each other and from the walk. Reads that
// block (a cold disk; a mount whose every call is a round trip to its
// server) leave a CPU idle while they wait, and more readers than CPUs
// keep more in flight; whether that serves faster depends on what they
// wait for: a disk's queue takes many at once, a server that takes calls
// in turn serves no faster however many wait. So the limit is found by
// trying.
//
// The pool samples one read in eight: its time, whether it blocked (went
// to sleep of its own accord; a read that was only preempted did not wait
// for its file system), whether the readers were behind the walk since the
// last sample (it waited for a read, or came to a directory handed out that
// no reader had begun), and when it ended. kRound samples make a round,
// and a round's rate is the reads it saw end per second:
// - reads that lately mostly never block: back to the start;
// - reads that block, the readers behind the walk in the round: the limit
//   doubles (up to the most) for a round on trial, and stays if that
//   round's rate is at least a tenth better than the round's before; else
//   (known as soon as the round has taken longer than a faster one would)
//   it goes back and is not tried again for kRestRounds rounds, twice as
//   many after each trial that fails in turn;
// - readers ahead of the walk all round: it steps back by a fifth towards
//   the start (the walk itself is the limit).
// Otherwise it holds.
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

    // A sampled read: its time (ns), whether it blocked, whether the
    // readers were behind the walk since the last sample, and when it ended
    // (ns, a steady clock). Whether the limit changed.
    bool sample(std::int64_t wall_ns, bool blocked, bool behind, std::int64_t ended_ns);

    unsigned now() const { return now_; }
    const ReaderCount& count() const { return count_; }
    // Whether the sampled reads lately mostly never block: they compute
    // (false before the first sample).
    bool cpu_bound() const { return sampled_ && blocking_ < 0.5; }

    static constexpr unsigned kRound = 16;      // samples
    static constexpr unsigned kRestRounds = 8;  // after a trial that did not serve better
    static constexpr unsigned kLongestRest = 128;
    static constexpr double kBetter = 1.1;  // a trial's rate over the one before, to stay

  private:
    void end_round(double rate, bool behind);
    void fail_trial();
    // The next round begins after the sample that ended at at_ns.
    void next_round(std::int64_t at_ns);

    ReaderCount count_;
    unsigned now_;
    bool sampled_ = false;
    double blocking_ = 0;    // of the sampled reads lately, the part that blocked
    unsigned in_round_ = 0;  // samples in the round so far
    bool behind_in_round_ = false;
    bool marked_ = false;       // round_began_ is set
    bool first_round_ = false;  // the round began at its own first sample
    std::int64_t round_began_ = 0;
    unsigned trial_from_ = 0;             // the limit before the round on trial, or 0
    double rate_before_ = 0;              // the rate of the round before the trial
    unsigned rest_ = 0;                   // rounds before the next trial
    unsigned rest_rounds_ = kRestRounds;  // the rest after the next trial that fails
};

}  // namespace pm
