#include "doscalls/worker_thread.h"

namespace pm {

WorkerThread::WorkerThread(std::function<void()> body) : body_(std::move(body)) {
    pthread_attr_t attr;
    if (::pthread_attr_init(&attr) != 0)
        return;
    ::pthread_attr_setstacksize(&attr, kStackBytes);
    started_ = ::pthread_create(&thread_, &attr, &WorkerThread::run, this) == 0;
    ::pthread_attr_destroy(&attr);
}

WorkerThread::~WorkerThread() {
    if (started_)
        ::pthread_join(thread_, nullptr);
}

void* WorkerThread::run(void* self) {
    // The body catches what it can fail with itself, and leaves its work in
    // order: a thread is no place to let a failure end.
    static_cast<WorkerThread*>(self)->body_();
    return nullptr;
}

}  // namespace pm
