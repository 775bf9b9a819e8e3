/*
 * Shares open directory descriptors, up to a set number. hold() takes a place in the count first
 * and moves the descriptor in last, so the caller still has fd whenever null comes back. The last
 * owner to let go deletes the HeldDir and frees its place.
 */
#include "doscalls/held_dir.h"

#include <sys/resource.h>

#include <algorithm>
#include <new>

namespace pm {

DirHolds::DirHolds(std::size_t most) : count_(std::make_shared<Count>()) {
    count_->most = most;
}

std::shared_ptr<const HeldDir> DirHolds::hold(UniqueFd& fd, const struct stat& st) {
    if (!fd.valid())
        return nullptr;
    if (count_->held.fetch_add(1, std::memory_order_relaxed) >= count_->most) {
        count_->held.fetch_sub(1, std::memory_order_relaxed);
        return nullptr;
    }
    HeldDir* d = new (std::nothrow) HeldDir;
    if (!d) {
        count_->held.fetch_sub(1, std::memory_order_relaxed);
        return nullptr;
    }
    d->st = st;
    std::shared_ptr<const HeldDir> handle;
    try {
        // The deleter has its own share of the count, so a HeldDir may outlive its DirHolds.
        handle = std::shared_ptr<const HeldDir>(d, [count = count_](const HeldDir* h) {
            delete h;
            count->held.fetch_sub(1, std::memory_order_relaxed);
        });
    } catch (const std::bad_alloc&) {
        return nullptr;  // the deleter ran: d is gone and its place given back
    }
    d->fd = std::move(fd);
    return handle;
}

std::size_t DirHolds::most_for_limit() {
    struct rlimit l;
    if (::getrlimit(RLIMIT_NOFILE, &l) != 0 || l.rlim_cur == RLIM_INFINITY)
        return 256;
    if (l.rlim_cur < 256)
        return 0;
    // A limit of 400 gives 100; from 1024 up it is 256.
    return std::min<std::size_t>(256, l.rlim_cur / 4);
}

}  // namespace pm
