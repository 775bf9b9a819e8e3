// One pass over a host directory's raw entries: getdents64 straight into a
// buffer, a buffer at a time, so that memory stays bounded whatever the
// directory's size. "." and ".." are left out.
//
// A read answers at most one buffer; the end of the directory is a read
// that answers nothing. On a file system whose reads fill the buffer for
// as long as entries remain (reads_whole: KernelFs tells them by device),
// a read that left room for the largest record there can be was the last:
// the empty read after it is not made.
#pragma once

#include <bit>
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
    // The largest record getdents64 gives: its head, a name of 255 bytes
    // and the NUL, rounded up to 8 bytes.
    static constexpr std::size_t kLargestRecord = 280;
    // How the stream reads the directory: getdents64, or a test's fake.
    using ReadFn = long (*)(int fd, char* buffer, std::size_t size);
    static long read_host(int fd, char* buffer, std::size_t size);

    // Reads the directory fd (not owned) through buffer (kBufferSize bytes).
    DirStream(int fd, char* buffer, bool reads_whole = false, ReadFn read = read_host)
        : fd_(fd), buf_(buffer), read_(read), reads_whole_(reads_whole) {}

    // The next entry; false at the end, or when the read failed (the
    // directory removed, say): complete() tells which.
    bool next(RawEntry& e) {
        while (!done_) {
            if (pos_ >= len_ && !fill())
                return false;
            const char* r = buf_ + pos_;
            unsigned short reclen;
            std::memcpy(&reclen, r + kReclenAt, sizeof reclen);
            pos_ += reclen;
            const char* n = r + kNameAt;
            if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0')))
                continue;
            e.name = n;
            e.length = name_length(r, reclen);
            e.type = static_cast<std::uint8_t>(r[kTypeAt]);
            return true;
        }
        return false;
    }
    bool complete() const { return complete_; }
    // The errno of a failed read, 0 otherwise.
    int error() const { return error_; }
    // How many reads were made (the last, at the end, answers nothing
    // unless it was left out).
    unsigned reads() const { return reads_; }

  private:
    // The record the host's getdents64 gives: ino (8 bytes), off (8), reclen
    // (2), type (1), then the name and its NUL, padded to 8 bytes.
    static constexpr std::size_t kReclenAt = 16;
    static constexpr std::size_t kTypeAt = 18;
    static constexpr std::size_t kNameAt = 19;
    // The record is as short as its name allows, so the name's NUL lies in
    // its last 8 bytes: the first zero byte from there (or from the name's
    // start, for a short one) ends it.
    static std::size_t name_length(const char* r, std::size_t reclen) {
        if (reclen < kNameAt + 8)
            return std::strlen(r + kNameAt);
        std::uint64_t tail;
        std::memcpy(&tail, r + reclen - 8, sizeof tail);
        if constexpr (std::endian::native != std::endian::little)
            tail = __builtin_bswap64(tail);
        // The lowest zero byte of the eight, the first byte lowest.
        constexpr std::uint64_t kOnes = 0x0101010101010101ull;
        const std::uint64_t zeros = (tail - kOnes) & ~tail & (kOnes << 7);
        return reclen - 8 - kNameAt + static_cast<std::size_t>(__builtin_ctzll(zeros) / 8);
    }
    // Reads the next buffer; false at the end or on an error.
    bool fill();

    int fd_;
    char* buf_;
    ReadFn read_;
    bool reads_whole_;
    bool last_read_ = false;  // the read before had room left: it was the last
    std::size_t len_ = 0, pos_ = 0;
    bool done_ = false;
    bool complete_ = false;
    int error_ = 0;
    unsigned reads_ = 0;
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
