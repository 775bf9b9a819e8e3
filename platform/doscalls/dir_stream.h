// One pass over a host directory's raw entries: getdents64 straight into a
// buffer, a buffer at a time, so that memory stays bounded whatever the
// directory's size. "." and ".." are left out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace pm {

// One raw entry; the name stays valid until the next call.
struct RawEntry {
    const char* name;
    std::size_t length;
    std::uint8_t type;  // d_type
};

class DirStream {
  public:
    static constexpr std::size_t kBufferSize = 32768;

    // Reads the directory fd (not owned) through buffer (kBufferSize bytes).
    DirStream(int fd, char* buffer) : fd_(fd), buf_(buffer) {}

    // The next entry; false at the end, or when the read failed (the
    // directory removed, say): complete() tells which.
    bool next(RawEntry& e) {
        while (!done_) {
            if (pos_ >= len_ && !fill())
                return false;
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
    bool complete() const { return complete_; }
    // The errno of a failed read, 0 otherwise.
    int error() const { return error_; }

  private:
    // The record the host's getdents64 gives.
    struct HostDirent {
        std::uint64_t ino;
        std::int64_t off;
        unsigned short reclen;
        unsigned char type;
        char name[1];
    };
    // Reads the next buffer; false at the end or on an error.
    bool fill();

    int fd_;
    char* buf_;
    std::size_t len_ = 0, pos_ = 0;
    bool done_ = false;
    bool complete_ = false;
    int error_ = 0;
};

// Buffers for DirStream, kept for the next directory (one thread's).
class ReadBuffers {
  public:
    std::unique_ptr<char[]> take();
    void give(std::unique_ptr<char[]> b);

  private:
    std::vector<std::unique_ptr<char[]>> free_;
};

}  // namespace pm
