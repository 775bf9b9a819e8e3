#include "stat_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "doscalls/entry_stat.h"
#include "doscalls/kernel_fs.h"

namespace bench {

namespace {

// A directory to read: opened from its parent while that was read (one name
// to look up), or, while too many wait open, by its path.
struct Dir {
    int fd = -1;
    std::string path;
};

// The directories still to read, shared by the threads; the walk ends when
// none is left and no thread is reading one (which could add more).
class Work {
  public:
    explicit Work(std::string root) { todo_.push_back({-1, std::move(root)}); }

    // The next directory, or false when the walk is over.
    bool take(Dir& dir) {
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [this] { return !todo_.empty() || busy_ == 0; });
        if (todo_.empty())
            return false;
        dir = std::move(todo_.back());
        todo_.pop_back();
        ++busy_;
        return true;
    }
    // Room for one more directory waiting open; give_back when it is read
    // or could not be opened.
    bool may_open() {
        if (open_.fetch_add(1) < kMostOpen)
            return true;
        give_back();
        return false;
    }
    void give_back() { open_.fetch_sub(1); }
    void add(Dir dir) {
        std::lock_guard<std::mutex> lock(mutex_);
        todo_.push_back(std::move(dir));
        ready_.notify_one();
    }
    void done() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (--busy_ == 0 && todo_.empty())
            ready_.notify_all();
    }

  private:
    static constexpr int kMostOpen = 256;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::vector<Dir> todo_;
    int busy_ = 0;
    std::atomic<int> open_{0};
};

long read_dir(Dir dir, bool lookup_attrs, Work& work) {
    DIR* d = dir.fd >= 0 ? ::fdopendir(dir.fd) : ::opendir(dir.path.c_str());
    if (dir.fd >= 0)
        work.give_back();
    if (!d) {
        if (dir.fd >= 0)
            ::close(dir.fd);
        return 0;
    }
    long stats = 0;
    while (const struct dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.')
            continue;
        struct stat st;
        if (pm::stat_at(::dirfd(d), e->d_name, st, AT_SYMLINK_NOFOLLOW, lookup_attrs) != 0)
            continue;
        ++stats;
        if (!S_ISDIR(st.st_mode))
            continue;
        Dir sub{-1, dir.path + "/" + e->d_name};
        if (work.may_open()) {
            sub.fd = ::openat(::dirfd(d), e->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (sub.fd < 0)
                work.give_back();
        }
        work.add(std::move(sub));
    }
    ::closedir(d);
    return stats;
}

}  // namespace

long stat_walk(const std::string& tree, int threads) {
    struct statfs sf;
    const bool lookup_attrs = ::statfs(tree.c_str(), &sf) == 0 &&
                              pm::lookup_attrs_magic(static_cast<unsigned long>(sf.f_type));
    Work work(tree);
    std::atomic<long> stats{0};
    auto run = [&] {
        Dir dir;
        long mine = 0;
        while (work.take(dir)) {
            mine += read_dir(std::move(dir), lookup_attrs, work);
            work.done();
        }
        stats += mine;
    };
    std::vector<std::thread> pool;
    for (int i = 1; i < threads; ++i)
        pool.emplace_back(run);
    run();
    for (std::thread& t : pool)
        t.join();
    return stats.load();
}

}  // namespace bench
