#include "doscalls/readahead.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "core/heartbeat.h"
#include "doscalls/dir_stream.h"
#include "doscalls/entry_stat.h"
#include "doscalls/local_time.h"
#include "doscalls/prepare_dir.h"
#include "doscalls/prepared_window.h"
#include "doscalls/readahead_queue.h"
#include "doscalls/unique_fd.h"

namespace pm {

namespace {

using SteadyClock = std::chrono::steady_clock;

// After a worker found no descriptor free, how long reads go one at a
// time: the walk needs its descriptors more.
constexpr std::chrono::milliseconds kShortOfDescriptors{100};
// How long an idle worker, and the walk waiting for a directory being read,
// watch for a change before they sleep (when CPUs are to spare).
constexpr long kWorkerWatchUs = 100;
constexpr long kWalkWatchUs = 300;
// How long the walk and a worker try for the lock before they sleep on it.
constexpr long kWalkLockUs = 100;
constexpr long kWorkerLockUs = 20;
// How many directories the walk must have on its way to one before a worker
// begins it: a worker reads a directory in about the time the walk takes
// for that many it is given.
constexpr std::size_t kLead = 4;
// How long the walk waits for a worker at a time before it beats the long
// work's heartbeat: the screen stays paced and a stop is heard while a slow
// read goes on.
constexpr std::chrono::milliseconds kWalkBeat{20};

std::int64_t now_ns(clockid_t clock) {
    struct timespec t;
    ::clock_gettime(clock, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

inline void relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

}  // namespace

// ---- The shared state -------------------------------------------------------

struct ReadAhead::Core {
    explicit Core(const ReadAheadSettings& s, std::shared_ptr<KernelFs> k)
        : settings(s),
          kernel_fs(std::move(k)),
          queue(s.queue_limit),
          window(s.window_dirs, s.window_bytes) {}

    // Each of the hot shared words on a cache line of its own, so that one
    // thread writing one does not slow the others reading another.
    alignas(64) std::mutex mutex;
    std::condition_variable work;  // workers: something to do, or stop
    std::condition_variable done;  // the walk and idle waiters: a read ended
    ReadAheadSettings settings;
    std::shared_ptr<KernelFs> kernel_fs;
    bool stop = false;
    // Set with stop, read by a worker in a read without the lock: it gives
    // the read up at its next entry.
    std::atomic<bool> cancel{false};
    // Descriptors: while the walk waits for them (paused) no read begins;
    // for a while after a worker found none free, reads go one at a time.
    bool paused = false;
    SteadyClock::time_point short_until{};

    // The walk.
    bool quiet = true;
    SteadyClock::time_point quiet_since{};
    WalkPlace position;

    // The plan of one walk, from its first claim to its end.
    bool session = false;
    std::uint64_t session_id = 0;
    unsigned next_root = 0xFFFF;  // new parts of the walk come first
    std::array<std::shared_ptr<UniqueFd>, 26> roots{};
    std::unordered_map<std::string, WalkPlace> index;  // path key -> place
    ReadAheadQueue queue;
    PreparedWindow window;
    std::map<WalkPlace, std::string> trail;  // taken by the walk: place -> path key
    unsigned reading = 0;
    // Who waits: workers for work, the walk for a directory being read,
    // others for the end of a walk. Nobody is woken for nothing.
    unsigned idle = 0;
    unsigned waiting = 0;
    // Counts every change a waiter may be waiting for. Where CPUs are to
    // spare, a waiter first watches it for a moment instead of sleeping:
    // most waits here are shorter than a sleep and a wake-up.
    alignas(64) std::atomic<std::uint64_t> epoch{0};
    bool spin = false;
    // Where the walk and the workers are more threads than there are CPUs,
    // workers whose reads keep a CPU busy (the directories are in memory)
    // would only take it from the walk: then no more read at a time than
    // leave the walk a CPU of its own. Reads that wait for the disk take
    // little CPU, and all the workers may wait at once.
    unsigned cpu_slots = ~0u;
    double cpu_share = 0;  // of recent reads: CPU time over their time
    static constexpr unsigned kTimedEvery = 8;
    unsigned reads_begun = 0;
    bool cpu_bound() const { return cpu_share > 0.5; }
    bool may_read() const {
        if (paused)
            return false;
        if (reading > 0 && SteadyClock::now() < short_until)
            return false;
        return reading < cpu_slots || !cpu_bound();
    }
    void count_read_time(std::int64_t cpu_ns, std::int64_t wall_ns) {
        if (wall_ns <= 0)
            return;
        const bool was = cpu_bound();
        const double share = std::min(1.0, static_cast<double>(cpu_ns) / wall_ns);
        cpu_share += (share - cpu_share) / 8;
        if (was && !cpu_bound() && idle > 0)
            work.notify_all();  // the disk is the limit: all may wait on it
    }

    void changed() { epoch.fetch_add(1, std::memory_order_release); }
    // Takes the lock, trying for up to us microseconds before sleeping on
    // it (where CPUs are to spare): it is held for microseconds at a time.
    void acquire(std::unique_lock<std::mutex>& lock, long us) {
        if (spin) {
            const auto until = SteadyClock::now() + std::chrono::microseconds(us);
            for (unsigned n = 1;; ++n) {
                if (lock.try_lock())
                    return;
                relax();
                if ((n & 63) == 0 && SteadyClock::now() >= until)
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
            if ((n & 63) == 0 && SteadyClock::now() >= until)
                return false;
        }
    }

    ReadAheadStats stats;

    bool place_in_use(const WalkPlace& p) {
        return queue.contains(p) || window.find(p) || trail.count(p);
    }

    void forget(const ReadJob& j) { index.erase(path_key(j)); }

    // Wakes an idle worker for new work, if the window has room for what
    // it would read; a worker that finds more to do wakes the next one, so
    // that the walk never pays for more than one wake-up (costly where a
    // CPU must be roused). Once awake, a worker reads until the window is
    // full; it is woken again only when a quarter of it is free, so that a
    // wake-up serves many directories.
    void wake() {
        changed();
        if (idle > 0 && may_read() && window.has_room(4))
            work.notify_one();
    }
    void tell_waiters() {
        changed();
        if (waiting)
            done.notify_all();
    }

    // The walk is at place: whatever lies before it is dropped, and of what
    // it took only the directories it is still inside are kept.
    void move_to(const WalkPlace& place) {
        position = place;
        queue.drop_before(place, [this](const ReadJob& j) { forget(j); });
        window.drop_before(place, [this](const ReadJob& j) { forget(j); });
        for (auto it = trail.begin(); it != trail.end() && it->first < place;) {
            if (is_within(place, it->first)) {
                ++it;
                continue;
            }
            index.erase(it->second);
            it = trail.erase(it);
        }
    }

    // Queues the subdirectories of the directory at place.
    void add_children(const WalkPlace& place, std::vector<Subdirectory>& subdirs) {
        const std::size_t before = queue.size();
        for (Subdirectory& d : subdirs) {
            if (index.count(d.key))
                continue;
            WalkPlace p = child_place(place, d.index);
            if (p < position || place_in_use(p))
                continue;
            if (auto dropped = queue.push(p, std::move(d.job))) {
                forget(*dropped);
                if (path_key(*dropped) == d.key)
                    continue;
            }
            index.emplace(std::move(d.key), std::move(p));
        }
        if (queue.size() > before)
            wake();
    }

    void end_session() {
        queue.clear();
        window.clear();
        spare.clear();
        index.clear();
        trail.clear();
        roots = {};
        position.clear();
        next_root = 0xFFFF;
        if (session)
            ++stats.sessions;
        session = false;
        ++session_id;
        tell_waiters();
    }

    // The next directory for a worker, if the window has room for it (a
    // nearer one may push out the furthest held).
    bool next_job(WalkPlace& place, ReadJob& job) {
        if (queue.empty() || !may_read())
            return false;
        while (!window.has_room()) {
            auto out = window.evict_after(queue.front_place());
            if (!out)
                return false;
            ++stats.evicted;
            if (auto dropped = queue.push(out->first, std::move(out->second)))
                forget(*dropped);
        }
        std::pair<WalkPlace, ReadJob> front;
        if (walk_near(queue.front_place())) {
            // The walk gets to the nearest directory before a worker could
            // read it: it reads that one itself, and the workers go on
            // past it.
            auto second = queue.second();
            if (!second)
                return false;
            front = std::move(*second);
        } else {
            front = queue.pop_front();
        }
        place = std::move(front.first);
        job = std::move(front.second);
        window.start(place, job);
        return true;
    }

    // Whether the walk has less than kLead directories to take before it
    // gets to place: those it was handed, and those held ready or being
    // read on its way. (A walk waiting for queued ones has all the time.)
    bool walk_near(const WalkPlace& place) const {
        if (settings.seams.patient)
            return false;
        const std::size_t handed = handed_left.load(std::memory_order_relaxed);
        return handed < kLead && handed + window.count_between(position, place, kLead) < kLead;
    }
    alignas(64) std::atomic<std::size_t> handed_left{0};  // written by the walk only
    char pad_[64 - sizeof(std::atomic<std::size_t>)];

    void publish(std::uint64_t id, const WalkPlace& place, const ReadJob& job, PreparedDir& r,
                 std::vector<Subdirectory>& subdirs) {
        if (id != session_id || stop)
            return;
        WindowEntry* w = window.find(place);
        if (!w)
            return;
        ++stats.reads;
        add_children(place, subdirs);
        if (w->passed) {
            window.take(place);
            forget(job);
        } else if (r.read && r.usable) {
            ++stats.prepared;
            window.finish(place, std::move(r.listing));
        } else {
            window.finish(place, nullptr);
        }
    }

    // Listings done with, kept for their memory: a worker fills one again
    // instead of allocating, and the walk seldom frees what a worker
    // allocated (freeing into another thread's heap takes that heap's lock).
    ListingPool spare;
    void recycle(std::shared_ptr<Listing>& l) { spare.give(l); }
    std::shared_ptr<Listing> reuse() { return spare.take(); }

    // Reads the directory of job at place for the walk, with the lock held
    // on entry and on return. Whatever fails in it (no memory, say) leaves
    // the directory to the walk: nothing escapes a worker.
    void read_one(std::unique_lock<std::mutex>& lock, const WalkPlace& place, const ReadJob& job,
                  LocalTimes& times, char* buffer) {
        std::shared_ptr<UniqueFd> root = roots[static_cast<std::size_t>(job.drive)];
        std::shared_ptr<Listing> into = reuse();
        const std::uint64_t id = session_id;
        const PrepareLimits limits{settings.listing_limit, settings.settle_ns, &cancel};
        const auto delay = std::chrono::milliseconds(settings.seams.read_delay_ms);
        ++reading;
        if (idle > 0 && may_read() && !queue.empty() && window.has_room())
            work.notify_one();  // more to do: the next worker
        // Where CPU time is shared, every kTimedEvery-th read is timed (the
        // thread's CPU clock is a system call, not a memory read).
        const bool timed = cpu_slots != ~0u && reads_begun++ % kTimedEvery == 0;
        lock.unlock();
        if (delay.count() > 0)
            std::this_thread::sleep_for(delay);  // as a system call that cannot be cut short
        PreparedDir r;
        std::vector<Subdirectory> subdirs;
        std::int64_t cpu = 0, wall = 0;
        bool failed = false;
        try {
            if (timed) {
                cpu = -now_ns(CLOCK_THREAD_CPUTIME_ID);
                wall = -now_ns(CLOCK_MONOTONIC);
            }
            r = prepare_directory(root ? root->get() : -1, job, limits, *kernel_fs, times, buffer,
                                  std::move(into));
            root.reset();
            if (timed) {
                cpu += now_ns(CLOCK_THREAD_CPUTIME_ID);
                wall += now_ns(CLOCK_MONOTONIC);
            }
            if (r.read)
                subdirs = subdirectories_of(*r.listing, false);
        } catch (...) {
            failed = true;
            r = PreparedDir();
            subdirs.clear();
        }
        root.reset();
        acquire(lock, kWorkerLockUs);
        --reading;
        if (r.error == EMFILE || r.error == ENFILE)
            short_until = SteadyClock::now() + kShortOfDescriptors;
        if (timed && !failed)
            count_read_time(cpu, wall);
        try {
            publish(id, place, job, r, subdirs);
        } catch (...) {
            failed = true;
            // Left to the walk, which finds it in no list and reads it.
            if (id == session_id && window.find(place)) {
                window.take(place);
                forget(job);
            }
        }
        if (failed)
            ++stats.failed;
        recycle(r.listing);  // not kept
        tell_waiters();      // the walk, or one waiting for the end
    }

    void worker() {
        ::pthread_setname_np(::pthread_self(), kWorkerName);
        std::unique_ptr<LocalTimes> times;
        std::unique_ptr<char[]> buffer;
        try {
            times = std::make_unique<LocalTimes>();
            buffer = std::make_unique<char[]>(DirStream::kBufferSize);
        } catch (...) {
            return;  // no memory for a worker: the walk reads everything itself
        }
        std::unique_lock<std::mutex> lock(mutex);
        while (!stop) {
            const auto linger = std::chrono::milliseconds(settings.linger_ms);
            if (session && quiet && SteadyClock::now() >= quiet_since + linger) {
                end_session();
                continue;
            }
            WalkPlace place;
            ReadJob job;
            bool got = false;
            try {
                got = session && !quiet && next_job(place, job);
            } catch (...) {
                ++stats.failed;  // the job is in no list: the walk reads it
            }
            if (got) {
                read_one(lock, place, job, *times, buffer.get());
                continue;
            }
            if (spin && session && !quiet) {
                const std::uint64_t seen = epoch.load(std::memory_order_acquire);
                lock.unlock();
                watch(seen, kWorkerWatchUs);
                acquire(lock, kWorkerLockUs);
                if (epoch.load(std::memory_order_acquire) != seen)
                    continue;
            }
            ++idle;
            if (session && quiet)
                work.wait_until(lock, quiet_since + linger);
            else
                work.wait(lock);
            --idle;
        }
    }
};

// ---- The walk's side --------------------------------------------------------

ReadAhead::ReadAhead(unsigned workers, std::shared_ptr<KernelFs> kernel_fs, ReadAheadSettings s)
    : workers_(std::min(workers, kMaxReadAheadWorkers)),
      core_(std::make_shared<Core>(s, std::move(kernel_fs))) {
    // The window always has room beyond the directories being read.
    core_->window.set_bounds(std::max<std::size_t>(s.window_dirs, 2 * workers_ + 2),
                             s.window_bytes);
    // Waiters watch before they sleep only where that takes no CPU from the
    // walk or a worker.
    const unsigned cpus = usable_cpus();
    core_->spin = cpus > workers_ + 1;
    if (cpus < workers_ + 1)
        core_->cpu_slots = std::max(1u, cpus - 1);
}

ReadAhead::~ReadAhead() {
    {
        std::lock_guard<std::mutex> lock(core_->mutex);
        core_->stop = true;
        core_->cancel.store(true, std::memory_order_relaxed);
        core_->end_session();
        core_->work.notify_all();
    }
    // No worker outlives the read-ahead: one in a read ends it at its next
    // entry, once the system call it is in returns.
    threads_.clear();
}

void ReadAhead::start_threads() {
    started_ = true;
    // Every signal blocked in the workers from their first instruction:
    // signals stay with the main thread.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    for (unsigned i = 0; i < workers_; ++i) {
        try {
            auto t = std::make_unique<WorkerThread>([core = core_] { core->worker(); });
            if (!t->started())
                break;  // no thread for more: fewer workers
            threads_.push_back(std::move(t));
        } catch (...) {
            break;  // no memory for more
        }
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    workers_ = static_cast<unsigned>(threads_.size());
}

bool ReadAhead::give_way(bool everything) {
    if (workers_ == 0 || !started_)
        return false;
    if (everything) {
        drop_handed();
        returned_.clear();
    }
    Core& c = *core_;
    std::unique_lock<std::mutex> lock(c.mutex);
    c.paused = true;
    ++c.stats.gave_way;
    ++c.waiting;
    // Reads end on their own in a moment; the heartbeat goes on meanwhile.
    while (!c.done.wait_for(lock, kWalkBeat, [&c] { return c.reading == 0; })) {
        lock.unlock();
        svc<Heartbeat>().beat();
        lock.lock();
    }
    --c.waiting;
    if (everything)
        c.end_session();
    for (std::shared_ptr<UniqueFd>& r : c.roots)
        r.reset();  // taken again at the walk's next claim
    c.short_until = SteadyClock::now() + kShortOfDescriptors;
    return true;
}

void ReadAhead::resume() {
    if (workers_ == 0)
        return;
    std::lock_guard<std::mutex> lock(core_->mutex);
    if (!core_->paused)
        return;
    core_->paused = false;
    core_->wake();
}

std::shared_ptr<const Listing> ReadAhead::claim(int drive, const std::string& rel, int root_fd) {
    if (workers_ == 0 || drive < 0 || drive >= 26)
        return nullptr;
    if (!started_) {
        start_threads();
        if (workers_ == 0)
            return nullptr;
    }
    const std::string key = path_key(drive, rel);
    if (std::shared_ptr<Listing> l = take_handed(key))
        return l;
    Core& c = *core_;
    std::unique_lock<std::mutex> lock(c.mutex, std::defer_lock);
    c.acquire(lock, kWalkLockUs);
    for (std::shared_ptr<Listing>& l : returned_)
        c.recycle(l);
    returned_.clear();
    if (c.quiet) {
        c.changed();
        c.work.notify_all();
    }
    c.quiet = false;
    if (!c.session) {
        c.session = true;
        ++c.session_id;
    }
    std::shared_ptr<UniqueFd>& root = c.roots[static_cast<std::size_t>(drive)];
    if (rel.empty() || !root) {
        // Each enumeration of a drive's own directory takes it afresh: the
        // drive may have moved.
        root = std::make_shared<UniqueFd>(::fcntl(root_fd, F_DUPFD_CLOEXEC, 0));
    }
    bool watched = false;
    // Waits for `ready` in slices, beating the heartbeat (without the lock)
    // between them. False when the user stopped the work meanwhile.
    const auto wait_beating = [&](auto ready) {
        while (!c.done.wait_for(lock, kWalkBeat, ready)) {
            lock.unlock();
            const bool go_on = svc<Heartbeat>().beat();
            lock.lock();
            if (!go_on)
                return false;
        }
        return true;
    };
    for (;;) {
        const auto it = c.index.find(key);
        if (it == c.index.end()) {
            // Not in the plan: the walk reads it, and its subdirectories are
            // read ahead as a new part of the plan, nearest of all. (Within a
            // directory too big to plan, say: what the walk was handed for
            // after it is kept.)
            if (c.next_root == 0) {
                c.end_session();
                c.session = true;
                ++c.session_id;
            }
            const WalkPlace p = root_place(c.next_root--);
            c.index.emplace(key, p);
            c.trail.emplace(p, key);
            c.move_to(p);
            return nullptr;
        }
        const WalkPlace place = it->second;
        c.move_to(place);
        drop_handed_before(place);
        if (c.queue.contains(place)) {
            if (c.settings.seams.patient) {
                const std::uint64_t id = c.session_id;
                ++c.waiting;
                const bool go_on = wait_beating(
                    [&] { return c.stop || c.session_id != id || !c.queue.contains(place); });
                --c.waiting;
                if (!go_on || c.stop || c.session_id != id)
                    return nullptr;
                continue;
            }
            // The walk got here first: it reads the directory itself, and
            // the read-ahead goes on past it.
            c.queue.remove(place);
            c.trail.emplace(place, key);
            ++c.stats.overtaken;
            return nullptr;
        }
        if (WindowEntry* w = c.window.find(place)) {
            if (w->state == WindowEntry::State::reading) {
                if (c.spin && !watched) {
                    watched = true;
                    const std::uint64_t seen = c.epoch.load(std::memory_order_acquire);
                    lock.unlock();
                    c.watch(seen, kWalkWatchUs);
                    c.acquire(lock, kWalkLockUs);
                    continue;
                }
                ++c.stats.waited;
                const std::uint64_t id = c.session_id;
                ++c.waiting;
                const bool go_on = wait_beating([&] {
                    if (c.stop || c.session_id != id)
                        return true;
                    WindowEntry* now = c.window.find(place);
                    return !now || now->state != WindowEntry::State::reading;
                });
                --c.waiting;
                if (!go_on || c.stop || c.session_id != id)
                    return nullptr;
                continue;
            }
            std::shared_ptr<Listing> l = c.window.take(place);
            c.trail.emplace(place, key);
            if (l)
                ++c.stats.taken;
            // The ready directories that come right after it in the walk go
            // with it: the walk takes them without the lock.
            if (handed_at_ == handed_.size()) {
                handed_.clear();
                handed_at_ = 0;
                WalkPlace at = place;
                std::size_t bytes = 0;
                while (handed_.size() < kHandOut && bytes < kHandOutBytes) {
                    const WalkPlace* queued = c.queue.first_after(at);
                    auto next = c.window.take_ready_after(at, queued);
                    if (!next)
                        break;
                    bytes += footprint(*next->second);
                    at = next->first;
                    std::string k = path_key(next->second->drive, next->second->rel);
                    c.trail.emplace(at, k);
                    ++c.stats.taken;
                    handed_.push_back({std::move(k), at, std::move(next->second)});
                }
                c.handed_left.store(handed_.size(), std::memory_order_relaxed);
            }
            c.wake();  // room in the window
            return l;
        }
        return nullptr;  // taken before: the walk's second pass, say
    }
}

std::shared_ptr<Listing> ReadAhead::take_handed(const std::string& key) {
    for (std::size_t i = handed_at_; i < handed_.size(); ++i) {
        if (handed_[i].key != key)
            continue;
        std::shared_ptr<Listing> l = std::move(handed_[i].listing);
        for (std::size_t j = handed_at_; j < i; ++j)
            give_back(std::move(handed_[j].listing));  // passed
        handed_at_ = i + 1;
        core_->handed_left.store(handed_.size() - handed_at_, std::memory_order_relaxed);
        return l;
    }
    return nullptr;
}

void ReadAhead::drop_handed_before(const WalkPlace& place) {
    while (handed_at_ < handed_.size() && handed_[handed_at_].place < place)
        give_back(std::move(handed_[handed_at_++].listing));
    core_->handed_left.store(handed_.size() - handed_at_, std::memory_order_relaxed);
}

void ReadAhead::give_back(std::shared_ptr<Listing> l) {
    if (workers_ == 0 || !l || l.use_count() != 1)
        return;
    try {
        returned_.push_back(std::move(l));
    } catch (...) {
        // Freed here instead of serving again.
    }
}

void ReadAhead::drop_handed() {
    for (std::size_t i = handed_at_; i < handed_.size(); ++i)
        give_back(std::move(handed_[i].listing));
    handed_.clear();
    handed_at_ = 0;
    core_->handed_left.store(0, std::memory_order_relaxed);
}

void ReadAhead::listed(const Listing& l) {
    if (workers_ == 0)
        return;
    std::vector<Subdirectory> subdirs = subdirectories_of(l, true);
    if (subdirs.empty())
        return;
    Core& c = *core_;
    std::lock_guard<std::mutex> lock(c.mutex);
    const auto it = c.index.find(path_key(l.drive, l.rel));
    if (!c.session || it == c.index.end())
        return;
    c.add_children(it->second, subdirs);
}

void ReadAhead::walk_busy() {
    if (workers_ == 0)
        return;
    std::lock_guard<std::mutex> lock(core_->mutex);
    if (core_->quiet) {
        core_->changed();
        core_->work.notify_all();
    }
    core_->quiet = false;
}

void ReadAhead::walk_quiet() {
    if (workers_ == 0)
        return;
    drop_handed();
    std::lock_guard<std::mutex> lock(core_->mutex);
    for (std::shared_ptr<Listing>& l : returned_)
        core_->recycle(l);
    returned_.clear();
    core_->quiet = true;
    core_->quiet_since = SteadyClock::now();
    core_->changed();
    core_->work.notify_all();
}

void ReadAhead::set(const ReadAheadSettings& s) {
    std::lock_guard<std::mutex> lock(core_->mutex);
    core_->settings = s;
    core_->queue.set_limit(s.queue_limit);
    core_->window.set_bounds(std::max<std::size_t>(s.window_dirs, 2 * workers_ + 2),
                             s.window_bytes);
}

ReadAheadSettings ReadAhead::settings() const {
    std::lock_guard<std::mutex> lock(core_->mutex);
    return core_->settings;
}

bool ReadAhead::wait_idle(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(core_->mutex);
    ++core_->waiting;
    const bool idle = core_->done.wait_for(lock, timeout, [this] {
        const Core& c = *core_;
        const bool no_roots =
            std::all_of(c.roots.begin(), c.roots.end(), [](const auto& r) { return !r; });
        return !c.session && c.reading == 0 && c.queue.empty() && c.window.size() == 0 && no_roots;
    });
    --core_->waiting;
    return idle;
}

bool ReadAhead::holds_ready(int drive, const std::string& rel) const {
    std::lock_guard<std::mutex> lock(core_->mutex);
    const auto it = core_->index.find(path_key(drive, rel));
    if (it == core_->index.end())
        return false;
    const WindowEntry* w = core_->window.find(it->second);
    return w && w->state == WindowEntry::State::ready;
}

ReadAheadStats ReadAhead::stats() const {
    std::lock_guard<std::mutex> lock(core_->mutex);
    ReadAheadStats s = core_->stats;
    s.reading = core_->reading;
    s.peak_dirs = core_->window.peak_dirs();
    s.peak_bytes = core_->window.peak_bytes();
    return s;
}

}  // namespace pm
