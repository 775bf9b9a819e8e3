#include "doscalls/reader_pool.h"

#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <iterator>
#include <mutex>
#include <new>
#include <thread>

#include "doscalls/dir_stream.h"
#include "doscalls/readahead_settings.h"

namespace pm {

namespace {

using SteadyClock = std::chrono::steady_clock;

// After a worker found no descriptor free, how long reads go one at a
// time: the asker needs its descriptors more.
constexpr std::chrono::milliseconds kShortOfDescriptors{100};
// The size of a cache line: each hot shared word is aligned to one.
constexpr std::size_t kCacheLine = 64;
// How many spins pass between looks at the clock while watching (a power
// of two: the look is a mask).
constexpr unsigned kSpinsPerLook = 64;
// How long an idle worker, and the asker waiting for a response, watch for
// a change before they sleep (where CPUs are to spare).
constexpr long kWorkerWatchUs = 100;
constexpr long kAskerWatchUs = 300;
// How long the asker and a worker try for the lock before they sleep on it.
constexpr long kAskerLockUs = 100;
constexpr long kWorkerLockUs = 20;

std::int64_t now_ns(clockid_t clock) {
    struct timespec t;
    ::clock_gettime(clock, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// How many times the calling thread has gone to sleep of its own accord
// so far. One system call.
long voluntary_sleeps() {
    struct rusage u;
    if (::getrusage(RUSAGE_THREAD, &u) != 0)
        return 0;
    return u.ru_nvcsw;
}

inline void relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

}  // namespace

struct ReaderPool::Shared {
    Shared(const ReaderSettings& s, std::shared_ptr<KernelFs> k, std::shared_ptr<LocalZone> z,
           ReaderCount count)
        : settings(s),
          kernel_fs(std::move(k)),
          zone(z ? std::move(z) : std::make_shared<LocalZone>()),
          limit(count) {}

    // Each of the hot shared words on a cache line of its own, so that one
    // thread writing one does not slow the others reading another.
    alignas(kCacheLine) std::mutex mutex;
    std::condition_variable work;  // workers: something to do, or stop
    std::condition_variable done;  // the asker: a read ended
    ReaderSettings settings;
    std::shared_ptr<KernelFs> kernel_fs;
    std::shared_ptr<LocalZone> zone;  // the asker's: each span learnt once between them
    bool stop = false;
    // Set with stop, read by a worker in a read without the lock: it gives
    // the read up at its next entry.
    std::atomic<bool> cancel{false};
    bool paused = false;
    SteadyClock::time_point short_until{};
    // The directories kept open after their reads, for their subdirectories.
    DirHolds holds{DirHolds::most_for_limit()};

    // The requests in order, from head on; its memory stays (the asker's,
    // never freed by a worker).
    std::vector<ReadRequest> queue;
    std::size_t head = 0;
    bool queued() const { return head < queue.size(); }
    std::vector<PreparedDir> responses;  // room kept for every request taken
    // Bumped when the asker takes its requests back: a read begun before
    // is not answered.
    std::uint64_t generation = 0;
    unsigned reading = 0;
    unsigned idle = 0;     // workers waiting for work
    unsigned waiting = 0;  // askers waiting for a response
    std::function<void()> quiet_task;
    SteadyClock::time_point quiet_at{};
    ReaderStats stats;

    // How many responses wait to be collected, and the ticket of the
    // request begun last: read without the lock.
    alignas(kCacheLine) std::atomic<std::size_t> ready{0};
    std::atomic<std::uint64_t> begun{0};
    // Counts every change a waiter may be waiting for. Where CPUs are to
    // spare, a waiter first watches it for a moment instead of sleeping:
    // most waits here are shorter than a sleep and a wake-up.
    alignas(kCacheLine) std::atomic<std::uint64_t> epoch{0};
    std::atomic<bool> spin{false};
    // Counts the times the asker caught up with the readers (it waited for
    // a read, or took back a request none had begun) since the last sample.
    alignas(kCacheLine) std::atomic<unsigned> caught_up{0};
    // How many may read at once, and so how many threads the asker is to
    // have started (read by it without the lock).
    std::atomic<unsigned> readers{0};

    // Where the asker and the workers are more threads than there are
    // CPUs, workers whose reads keep a CPU busy (the directories are in
    // memory) would only take it from the asker: then no more read at a
    // time than leave it a CPU of its own. Reads that wait for the disk
    // or a server leave CPUs idle while they wait, and all the workers may
    // read at once; while they do, the limit may let more read than the
    // pool started with (reader_limit.h).
    // One read in kTimedEvery is timed (its sleeps are a system call).
    unsigned cpus = 1;
    unsigned cpu_slots = ~0u;
    bool timing = false;  // whether reads are timed at all
    ReaderLimit limit;
    static constexpr unsigned kTimedEvery = 8;
    unsigned reads_begun = 0;

    bool may_read() const {
        if (paused)
            return false;
        if (reading > 0 && SteadyClock::now() < short_until)
            return false;
        if (reading >= limit.now())
            return false;
        return reading < cpu_slots || !limit.cpu_bound();
    }
    // Sets what follows from the limit: how many threads there are to be,
    // and whether waiters watch before they sleep (only where that takes
    // no CPU from the asker or a reader).
    void limit_changed() {
        readers.store(limit.now(), std::memory_order_relaxed);
        spin.store(cpus > limit.now() + 1, std::memory_order_relaxed);
        stats.peak_readers = std::max(stats.peak_readers, limit.now());
    }
    void count_read_time(std::int64_t wall_ns, bool blocked, std::int64_t ended_ns) {
        const bool was = limit.cpu_bound();
        const unsigned before = limit.now();
        const bool behind = caught_up.exchange(0, std::memory_order_relaxed) > 0;
        if (limit.sample(wall_ns, blocked, behind, ended_ns))
            limit_changed();
        // The disk or the server is the limit: all may wait on it.
        if (((was && !limit.cpu_bound()) || limit.now() > before) && idle > 0)
            work.notify_all();
    }

    void changed() { epoch.fetch_add(1, std::memory_order_release); }
    // Takes the lock, trying for up to us microseconds before sleeping on
    // it (where CPUs are to spare): it is held for microseconds at a time.
    void acquire(std::unique_lock<std::mutex>& lock, long us) {
        if (spin.load(std::memory_order_relaxed)) {
            const auto until = SteadyClock::now() + std::chrono::microseconds(us);
            for (unsigned n = 1;; ++n) {
                if (lock.try_lock())
                    return;
                relax();
                if ((n & (kSpinsPerLook - 1)) == 0 && SteadyClock::now() >= until)
                    break;
            }
        }
        lock.lock();
    }
    // Watches epoch (without the lock) until it moves from seen, or for
    // about us microseconds; whether it moved.
    bool watch(std::uint64_t seen, long us) const {
        const auto until = SteadyClock::now() + std::chrono::microseconds(us);
        for (unsigned n = 1;; ++n) {
            if (epoch.load(std::memory_order_acquire) != seen)
                return true;
            relax();
            if ((n & (kSpinsPerLook - 1)) == 0 && SteadyClock::now() >= until)
                return false;
        }
    }

    // Reads one request, with the lock held on entry and on return.
    // Whatever fails in it (no memory, say) is answered as given up:
    // nothing escapes a worker.
    void read_one(std::unique_lock<std::mutex>& lock, LocalTimes& times, LastDevice& device,
                  char* buffer) {
        ReadRequest request = std::move(queue[head++]);
        begun.store(request.ticket, std::memory_order_release);
        const std::uint64_t begun_in = generation;
        // Short of descriptors, none is kept open after its read.
        const bool short_now = SteadyClock::now() < short_until;
        const PrepareLimits limits{settings.listing_limit, settings.settle_ns, &cancel,
                                   short_now ? nullptr : &holds};
        const auto delay = std::chrono::milliseconds(settings.read_delay_ms);
        ++reading;
        if (idle > 0 && may_read() && queued())
            work.notify_one();  // more to do: the next worker
        const bool timed = timing && reads_begun++ % kTimedEvery == 0;
        lock.unlock();
        // (The test seam's wait is timed with the read: it stands for a
        // system call that blocks.)
        long sleeps = 0;
        std::int64_t wall = 0;
        if (timed) {
            sleeps = -voluntary_sleeps();
            wall = -now_ns(CLOCK_MONOTONIC);
        }
        if (delay.count() > 0)
            std::this_thread::sleep_for(delay);
        PreparedDir r;
        try {
            r = prepare_directory(request, limits, *kernel_fs, device, times, buffer);
        } catch (...) {
            r = PreparedDir();
            r.failed = true;
        }
        std::int64_t ended = 0;
        if (timed) {
            sleeps += voluntary_sleeps();
            ended = now_ns(CLOCK_MONOTONIC);
            wall += ended;
        }
        r.ticket = request.ticket;
        // The descriptors, if the asker let go of them, close here.
        request.at.reset();
        request.parent.reset();
        request.into.reset();
        acquire(lock, kWorkerLockUs);
        --reading;
        ++stats.reads;
        if (r.failed)
            ++stats.failed;
        if (r.error == EMFILE || r.error == ENFILE)
            short_until = SteadyClock::now() + kShortOfDescriptors;
        if (timed && !r.failed)
            count_read_time(wall, sleeps > 0, ended);
        if (begun_in == generation && !stop) {
            // Room was made when the request was taken.
            responses.push_back(std::move(r));
            ready.store(responses.size(), std::memory_order_release);
        }
        changed();
        if (waiting)
            done.notify_all();
    }

    void worker() {
        ::pthread_setname_np(::pthread_self(), kWorkerName);
        std::unique_ptr<LocalTimes> times;
        std::unique_ptr<char[]> buffer;
        LastDevice device;  // the file system this worker read on last
        try {
            times = std::make_unique<LocalTimes>(zone);
            buffer = std::make_unique<char[]>(DirStream::kBufferSize);
        } catch (...) {
            return;  // no memory for a worker: the others, or the asker, read
        }
        std::unique_lock<std::mutex> lock(mutex);
        while (!stop) {
            if (quiet_task && !queued() && SteadyClock::now() >= quiet_at) {
                std::function<void()> task = std::move(quiet_task);
                quiet_task = nullptr;
                lock.unlock();
                try {
                    task();
                } catch (...) {
                    // What it would have let go of stays held until the next ask.
                }
                task = nullptr;
                lock.lock();
                continue;
            }
            if (queued() && may_read()) {
                read_one(lock, *times, device, buffer.get());
                continue;
            }
            if (spin.load(std::memory_order_relaxed) && queued()) {
                const std::uint64_t seen = epoch.load(std::memory_order_acquire);
                lock.unlock();
                watch(seen, kWorkerWatchUs);
                acquire(lock, kWorkerLockUs);
                if (epoch.load(std::memory_order_acquire) != seen)
                    continue;
            }
            ++idle;
            if (quiet_task)
                work.wait_until(lock, quiet_at);
            else
                work.wait(lock);
            --idle;
        }
    }
};

ReaderPool::ReaderPool(ReaderCount workers, std::shared_ptr<KernelFs> kernel_fs,
                       const ReaderSettings& s, std::shared_ptr<LocalZone> zone)
    : shared_(std::make_shared<Shared>(s, std::move(kernel_fs), std::move(zone),
                                       ReaderCount(std::min(workers.start, kMaxReadAheadWorkers),
                                                   std::min(workers.most, kMaxReadAheadWorkers)))),
      workers_(shared_->limit.count().start),
      most_(shared_->limit.count().most) {
    Shared& sh = *shared_;
    sh.cpus = usable_cpus();
    if (sh.cpus < most_ + 1)
        sh.cpu_slots = std::max(1u, sh.cpus - 1);
    sh.timing = sh.cpu_slots != ~0u || most_ > workers_;
    sh.limit_changed();
}

ReaderPool::~ReaderPool() {
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->stop = true;
        shared_->cancel.store(true, std::memory_order_relaxed);
        shared_->queue.clear();
        shared_->head = 0;
        shared_->quiet_task = nullptr;
        shared_->work.notify_all();
        shared_->done.notify_all();
    }
    // No worker outlives the pool: one in a read ends it at its next
    // entry, once the system call it is in returns.
    threads_.clear();
}

unsigned ReaderPool::start() {
    if (started_)
        return workers_;
    started_ = true;
    start_threads(workers_);
    if (threads_.size() < workers_) {
        // Fewer could be made than asked for: the limit stays at what there is.
        std::lock_guard<std::mutex> lock(shared_->mutex);
        workers_ = most_ = static_cast<unsigned>(threads_.size());
        shared_->limit = ReaderLimit(ReaderCount(workers_));
        shared_->limit_changed();
    }
    return workers_;
}

void ReaderPool::start_threads(unsigned n) {
    // Every signal blocked in the workers from their first instruction:
    // signals stay with the main thread.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    while (threads_.size() < n) {
        try {
            auto t = std::make_unique<WorkerThread>([s = shared_] { s->worker(); });
            if (!t->started()) {
                spent_ = true;  // no thread for more: fewer workers
                break;
            }
            threads_.push_back(std::move(t));
        } catch (...) {
            spent_ = true;  // no memory for more
            break;
        }
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

void ReaderPool::grow() {
    if (!started_ || spent_ || workers_ == 0)
        return;
    const unsigned want = shared_->readers.load(std::memory_order_relaxed);
    if (want > threads_.size())
        start_threads(want);
}

void ReaderPool::submit(std::vector<ReadRequest>& requests) {
    if (requests.empty())
        return;
    grow();
    Shared& s = *shared_;
    std::unique_lock<std::mutex> lock(s.mutex, std::defer_lock);
    s.acquire(lock, kAskerLockUs);
    s.quiet_task = nullptr;
    std::size_t taken = 0;
    try {
        // Room for every response beforehand: a worker cannot fail to answer.
        // Those the workers took make room at the front (moved out, they
        // hold no memory).
        s.queue.erase(s.queue.begin(), s.queue.begin() + static_cast<std::ptrdiff_t>(s.head));
        s.head = 0;
        s.responses.reserve(s.responses.size() + s.queue.size() + s.reading + requests.size());
        for (; taken < requests.size(); ++taken)
            s.queue.push_back(std::move(requests[taken]));
    } catch (const std::bad_alloc&) {
        // The rest stay with the asker.
    }
    requests.erase(requests.begin(), requests.begin() + static_cast<std::ptrdiff_t>(taken));
    s.changed();
    if (taken > 0 && s.idle > 0 && s.may_read())
        s.work.notify_one();  // it wakes the next one if there is more
}

void ReaderPool::collect(std::vector<PreparedDir>& out, std::size_t least) {
    Shared& s = *shared_;
    if (s.ready.load(std::memory_order_acquire) < std::max<std::size_t>(least, 1))
        return;
    std::unique_lock<std::mutex> lock(s.mutex, std::defer_lock);
    s.acquire(lock, kAskerLockUs);
    out.insert(out.end(), std::make_move_iterator(s.responses.begin()),
               std::make_move_iterator(s.responses.end()));
    s.responses.clear();  // its room stays
    s.ready.store(0, std::memory_order_relaxed);
}

bool ReaderPool::wait(std::chrono::milliseconds slice) {
    grow();
    Shared& s = *shared_;
    if (s.ready.load(std::memory_order_acquire) > 0)
        return true;
    s.caught_up.fetch_add(1, std::memory_order_relaxed);
    if (s.spin.load(std::memory_order_relaxed)) {
        const std::uint64_t seen = s.epoch.load(std::memory_order_acquire);
        if (s.watch(seen, kAskerWatchUs) && s.ready.load(std::memory_order_acquire) > 0)
            return true;
    }
    std::unique_lock<std::mutex> lock(s.mutex);
    ++s.waiting;
    s.done.wait_for(lock, slice, [&s] { return s.stop || !s.responses.empty(); });
    --s.waiting;
    return !s.responses.empty();
}

bool ReaderPool::withdraw(std::uint64_t ticket) {
    Shared& s = *shared_;
    std::unique_lock<std::mutex> lock(s.mutex, std::defer_lock);
    s.acquire(lock, kAskerLockUs);
    for (std::size_t i = s.head; i < s.queue.size(); ++i) {
        if (s.queue[i].ticket == ticket) {
            s.queue.erase(s.queue.begin() + static_cast<std::ptrdiff_t>(i));
            s.caught_up.fetch_add(1, std::memory_order_relaxed);
            return true;
        }
    }
    return false;
}

std::size_t ReaderPool::answered() const {
    return shared_->ready.load(std::memory_order_acquire);
}

unsigned ReaderPool::readers() const {
    return shared_->readers.load(std::memory_order_relaxed);
}

std::uint64_t ReaderPool::begun_through() const {
    return shared_->begun.load(std::memory_order_acquire);
}

void ReaderPool::cancel() {
    Shared& s = *shared_;
    std::vector<ReadRequest> dropped;
    std::vector<PreparedDir> answers;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        dropped.swap(s.queue);
        s.head = 0;
        answers.swap(s.responses);
        s.ready.store(0, std::memory_order_relaxed);
        ++s.generation;
    }
    // Their descriptors and listings are let go here, outside the lock.
}

void ReaderPool::pause() {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->paused = true;
}

void ReaderPool::resume() {
    Shared& s = *shared_;
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.paused)
        return;
    s.paused = false;
    s.changed();
    if (s.idle > 0 && s.queued())
        s.work.notify_one();
}

bool ReaderPool::wait_reads_end(std::chrono::milliseconds slice) {
    Shared& s = *shared_;
    std::unique_lock<std::mutex> lock(s.mutex);
    ++s.waiting;
    const bool ended = s.done.wait_for(lock, slice, [&s] { return s.reading == 0; });
    --s.waiting;
    return ended;
}

void ReaderPool::short_of_descriptors() {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->short_until = SteadyClock::now() + kShortOfDescriptors;
}

bool ReaderPool::idle() const {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return !shared_->queued() && shared_->reading == 0 && shared_->responses.empty();
}

void ReaderPool::when_quiet(std::chrono::milliseconds delay, std::function<void()> task) {
    Shared& s = *shared_;
    std::lock_guard<std::mutex> lock(s.mutex);
    s.quiet_task = std::move(task);
    s.quiet_at = SteadyClock::now() + delay;
    if (s.idle > 0)
        s.work.notify_one();
}

void ReaderPool::set(const ReaderSettings& settings) {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->settings = settings;
}

ReaderStats ReaderPool::stats() const {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    ReaderStats s = shared_->stats;
    s.reading = shared_->reading;
    return s;
}

}  // namespace pm
