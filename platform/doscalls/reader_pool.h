// Readers of directories on threads of their own, knowing nothing of the
// walk that asks: a request is a directory and how to open it, a response
// the prepared directory (its listing and the record of every entry) or
// why not. Requests are served in the order given; responses come back in
// the order the reads end, with the request's ticket.
//
// ReadPool is what the planner needs of it; ReaderPool the threads. A
// worker blocks every signal, never touches the platform's services, owns
// the descriptors it opens, and gives a read up at its next entry when the
// pool ends. Where the asker and the workers outnumber the CPUs, reads
// that keep a CPU busy go no more at a time than leave the asker a CPU of
// its own.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "doscalls/kernel_fs.h"
#include "doscalls/local_zone.h"
#include "doscalls/prepare_dir.h"
#include "doscalls/reader_limit.h"
#include "doscalls/worker_thread.h"

namespace pm {

// The name the worker threads go by (in /proc, ps, a debugger).
constexpr const char* kWorkerName = "trovik-readahd";

class ReadPool {
  public:
    virtual ~ReadPool() = default;
    // Hands the requests over, to be read in this order. Those it takes
    // leave the vector; any left found no room (no memory).
    virtual void submit(std::vector<ReadRequest>& requests) = 0;
    // Appends the responses that came in, when at least least are waiting.
    virtual void collect(std::vector<PreparedDir>& out, std::size_t least = 1) = 0;
    // Waits up to slice for a response to come in; whether one is there.
    virtual bool wait(std::chrono::milliseconds slice) = 0;
    // Drops the request with this ticket if no reader has begun it
    // (whether it did: it is then never answered).
    virtual bool withdraw(std::uint64_t ticket) = 0;
    // The ticket of the request a reader began last: requests are begun in
    // the order given, so those handed over before it are begun too. Read
    // without a lock (tickets are assumed to grow with each request).
    virtual std::uint64_t begun_through() const = 0;
    // How many responses wait to be collected (read without a lock).
    virtual std::size_t answered() const = 0;
    // How many reads may go at once now (read without a lock).
    virtual unsigned readers() const = 0;
    // Drops every request: those no reader has begun, and the answers of
    // the reads under way, when they end.
    virtual void cancel() = 0;
};

struct ReaderSettings {
    std::size_t listing_limit;
    std::int64_t settle_ns;
    // A test seam: each read waits so long first, as a system call that
    // cannot be cut short would.
    std::uint64_t read_delay_ms = 0;
};

struct ReaderStats {
    unsigned long long reads = 0;   // requests read
    unsigned long long failed = 0;  // reads given up (no memory, say)
    std::size_t reading = 0;        // now
    unsigned peak_readers = 0;      // the most that were let read at once
};

class ReaderPool : public ReadPool {
  public:
    // workers: how many start, and how many there may be while reads wait.
    // zone: the time zone the readers pack times with, shared with the
    // asker's (null: one of their own).
    ReaderPool(ReaderCount workers, std::shared_ptr<KernelFs> kernel_fs, const ReaderSettings& s,
               std::shared_ptr<LocalZone> zone = nullptr);
    // Drops what is queued, gives up the reads under way and joins the
    // workers.
    ~ReaderPool() override;
    ReaderPool(const ReaderPool&) = delete;
    ReaderPool& operator=(const ReaderPool&) = delete;

    // Starts the threads it starts with (at the first request otherwise);
    // the number that could be started.
    unsigned start();
    unsigned workers() const { return workers_; }
    // How many there may be while reads wait.
    unsigned most() const { return most_; }
    std::size_t threads() const { return threads_.size(); }

    void submit(std::vector<ReadRequest>& requests) override;
    void collect(std::vector<PreparedDir>& out, std::size_t least = 1) override;
    bool wait(std::chrono::milliseconds slice) override;
    bool withdraw(std::uint64_t ticket) override;
    std::uint64_t begun_through() const override;
    std::size_t answered() const override;
    unsigned readers() const override;
    void cancel() override;

    // While paused no read begins. wait_reads_end waits up to slice for
    // those under way to end; whether none is.
    void pause();
    void resume();
    bool wait_reads_end(std::chrono::milliseconds slice);
    // Descriptors ran short: for a moment reads go one at a time.
    void short_of_descriptors();
    // Whether nothing is queued, read or waiting to be collected.
    bool idle() const;
    // Once no request has come for delay, a worker runs task (without the
    // pool's lock); a request or another call forgets it.
    void when_quiet(std::chrono::milliseconds delay, std::function<void()> task);

    void set(const ReaderSettings& s);
    ReaderStats stats() const;

  private:
    // Starts threads until there are n (or no more can be made).
    void start_threads(unsigned n);
    // Starts the threads the limit has grown to since.
    void grow();

    struct Shared;
    std::shared_ptr<Shared> shared_;
    unsigned workers_;
    unsigned most_;
    bool started_ = false;
    bool spent_ = false;  // a thread could not be made: no more are tried
    std::vector<std::unique_ptr<WorkerThread>> threads_;
};

}  // namespace pm
