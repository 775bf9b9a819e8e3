// What a read-ahead worker does for one directory: opens it (from the
// directory it is in, when that is held open, else below the
// drive's directory; no link followed), checks that the walk would enter it
// (a directory the owner may write, not on a kernel file system), reads
// its listing and stats every entry the walk's passes return, and ".."
// too. The directory's identity is taken before the read, so that a later
// change shows when the walk compares it.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "doscalls/dir_id.h"
#include "doscalls/held_dir.h"
#include "doscalls/kernel_fs.h"
#include "doscalls/listing.h"
#include "doscalls/local_time.h"
#include "doscalls/unique_fd.h"

namespace pm {

// A directory to read, and how to open it: by its last name from parent,
// the directory it is in, when that is held open; else by its path below
// at, the drive's directory (kept open for the read).
struct ReadRequest {
    std::uint64_t ticket = 0;  // the asker's, answered with the response
    DirId id;
    std::shared_ptr<UniqueFd> at;
    std::shared_ptr<const HeldDir> parent;
    dev_t parent_dev = 0;           // of the directory it was found in
    std::shared_ptr<Listing> into;  // memory to fill, or null
};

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
    // The reader gave the read up (no memory, say, or told to stop).
    bool failed = false;
    std::uint64_t ticket = 0;  // the request's
};

struct PrepareLimits {
    std::size_t max_entries;  // a bigger directory is left to the walk, which streams it
    std::int64_t settle_ns;
    // Set when the read is to be given up (the read-ahead shuts down).
    const std::atomic<bool>* cancel = nullptr;
    // Where a directory with subdirectories to enter is kept open after
    // its read, while there is room (null: none is).
    DirHolds* holds = nullptr;
};

// Reads the directory of the request into its listing (memory done with,
// that serves again) or a new one, which takes the request's id. device:
// the calling thread's memory of the file system it read on last. buffer
// holds DirStream::kBufferSize bytes.
PreparedDir prepare_directory(ReadRequest& request, const PrepareLimits& limits,
                              KernelFs& kernel_fs, LastDevice& device, LocalTimes& times,
                              char* buffer);

// The steady clock in milliseconds: the time of the read-ahead's records.
std::uint64_t steady_ms();

}  // namespace pm
