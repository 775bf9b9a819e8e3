#include "stat_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace bench {

namespace {

// The directories still to read, shared by the threads; the walk ends when
// none is left and no thread is reading one (which could add more).
class Work {
  public:
    explicit Work(std::string root) { todo_.push_back(std::move(root)); }

    // The next directory, or false when the walk is over.
    bool take(std::string& dir) {
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [this] { return !todo_.empty() || busy_ == 0; });
        if (todo_.empty())
            return false;
        dir = std::move(todo_.back());
        todo_.pop_back();
        ++busy_;
        return true;
    }
    void add(std::string dir) {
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
    std::mutex mutex_;
    std::condition_variable ready_;
    std::vector<std::string> todo_;
    int busy_ = 0;
};

long read_dir(const std::string& path, Work& work) {
    DIR* d = ::opendir(path.c_str());
    if (!d)
        return 0;
    long stats = 0;
    while (const struct dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.')
            continue;
        struct stat st;
        if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        ++stats;
        if (S_ISDIR(st.st_mode))
            work.add(path + "/" + e->d_name);
    }
    ::closedir(d);
    return stats;
}

}  // namespace

long stat_walk(const std::string& tree, int threads) {
    Work work(tree);
    std::atomic<long> stats{0};
    auto run = [&] {
        std::string dir;
        long mine = 0;
        while (work.take(dir)) {
            mine += read_dir(dir, work);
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
