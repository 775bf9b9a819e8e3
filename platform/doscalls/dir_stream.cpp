#include "doscalls/dir_stream.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>

namespace pm {

namespace {

// The record the host's getdents64 gives.
struct HostDirent {
    std::uint64_t ino;
    std::int64_t off;
    unsigned short reclen;
    unsigned char type;
    char name[1];
};

}  // namespace

bool DirStream::next(RawEntry& e) {
    while (!done_) {
        if (pos_ >= len_) {
            const long n = ::syscall(SYS_getdents64, fd_, buf_, kBufferSize);
            if (n <= 0) {
                done_ = true;
                complete_ = n == 0;
                return false;
            }
            len_ = static_cast<std::size_t>(n);
            pos_ = 0;
        }
        const auto* d = reinterpret_cast<const HostDirent*>(buf_ + pos_);
        pos_ += d->reclen;
        const char* n = d->name;
        if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0')))
            continue;
        e.name = n;
        e.length = std::strlen(n);
        e.type = d->type;
        return true;
    }
    return false;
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
