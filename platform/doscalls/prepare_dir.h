// What a read-ahead worker does for one directory: opens it below the
// drive's directory (no link followed), checks that the walk would enter it
// (a directory the owner may write, not on a kernel file system), reads
// its listing and stats every entry the walk's passes return, and ".."
// too. The directory's identity is taken before the read, so that a later
// change shows when the walk compares it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "doscalls/kernel_fs.h"
#include "doscalls/listing.h"
#include "doscalls/local_time.h"
#include "doscalls/readahead_queue.h"

namespace pm {

struct PreparedDir {
    // The listing, given or made; it holds the directory when read is true.
    std::shared_ptr<Listing> listing;
    // False when the directory could not be read ahead (gone, no permission,
    // not one the walk enters, more entries than the limit).
    bool read = false;
    // Whether the listing may answer: the directory was settled when read.
    // An unsettled one still tells which subdirectories come next.
    bool usable = false;
    // Why the directory could not be opened (errno), or 0.
    int error = 0;
};

struct PrepareLimits {
    std::size_t max_entries;  // a bigger directory is left to the walk, which streams it
    std::int64_t settle_ns;
    // Set when the read is to be given up (the read-ahead shuts down).
    const std::atomic<bool>* cancel = nullptr;
};

// Reads job's directory below root_fd (the drive's directory) into reuse (a
// listing done with, whose memory serves again) or a new listing. buffer
// holds DirStream::kBufferSize bytes.
PreparedDir prepare_directory(int root_fd, const ReadJob& job, const PrepareLimits& limits,
                              KernelFs& kernel_fs, LocalTimes& times, char* buffer,
                              std::shared_ptr<Listing> reuse);

// The steady clock in milliseconds: the time of the read-ahead's records.
std::uint64_t steady_ms();

}  // namespace pm
