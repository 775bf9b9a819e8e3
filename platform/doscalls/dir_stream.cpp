#include "doscalls/dir_stream.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace pm {

bool DirStream::fill() {
    const long n = ::syscall(SYS_getdents64, fd_, buf_, kBufferSize);
    if (n <= 0) {
        done_ = true;
        complete_ = n == 0;
        error_ = n < 0 ? errno : 0;
        return false;
    }
    len_ = static_cast<std::size_t>(n);
    pos_ = 0;
    return true;
}

std::unique_ptr<char[]> ReadBuffers::take() {
    if (free_.empty())
        return std::make_unique<char[]>(DirStream::kBufferSize);
    auto b = std::move(free_.back());
    free_.pop_back();
    return b;
}

void ReadBuffers::give(std::unique_ptr<char[]> b) {
    if (b && free_.size() < 8)
        free_.push_back(std::move(b));
}

}  // namespace pm
