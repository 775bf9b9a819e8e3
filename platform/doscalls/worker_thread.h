// A thread of the read-ahead: a small stack of its own (the default of
// several megabytes each, times eight workers, would take much of a
// limited address space for nothing), joined when it is destroyed. Made
// with every signal blocked by the caller, it keeps that mask.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <functional>
#include <memory>

namespace pm {

class WorkerThread {
  public:
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    static constexpr std::size_t kStackBytes = 8u << 20;  // the sanitizers' frames are large
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    static constexpr std::size_t kStackBytes = 8u << 20;
#else
    static constexpr std::size_t kStackBytes = 512u << 10;
#endif
#else
    static constexpr std::size_t kStackBytes = 512u << 10;
#endif

    // Runs body (which lets nothing escape it) on a new thread; started()
    // is false when none could be made.
    explicit WorkerThread(std::function<void()> body);
    // Waits for the body to end.
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    bool started() const {
        return started_;
    }

  private:
    static void* run(void* self);
    std::function<void()> body_;
    pthread_t thread_{};
    bool started_ = false;
};

}  // namespace pm
