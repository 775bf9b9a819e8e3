/*
 * Refills a buffer with raw directory records until the end or an error, and pools spent buffers.
 */
#include "doscalls/dir_stream.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace pm {

long DirStream::read_host(int fd, char* buffer, std::size_t size) {
    return ::syscall(SYS_getdents64, fd, buffer, size);
}

bool DirStream::fill() {
    if (last_read_) {
        done_ = true;
        complete_ = true;
        return false;
    }
    ++reads_;
    const long n = read_(fd_, buf_, kBufferSize);
    if (n <= 0) {
        done_ = true;
        complete_ = n == 0;
        error_ = n < 0 ? errno : 0;
        return false;
    }
    len_ = static_cast<std::size_t>(n);
    pos_ = 0;
    // When a whole-reading source leaves room for the largest record, the end was met: the next
    // fill() finishes without another read.
    last_read_ = reads_whole_ && len_ < kBufferSize - kLargestRecord;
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
    // Keeps at most eight; a ninth is freed on return.
    if (b && free_.size() < 8)
        free_.push_back(std::move(b));
}

}  // namespace pm
