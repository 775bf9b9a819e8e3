// The read-ahead's settings, with their defaults in this one place: how
// many workers (TROVIK_READAHEAD), how much they may hold, and when a
// listing counts as settled. Find and ReadAhead both start from these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "doscalls/reader_limit.h"
#include "doscalls/readahead_seams.h"

namespace pm {

// A directory with more entries than this is never held as a listing: it
// is streamed in the host's order, a buffer at a time.
constexpr std::size_t kListingLimit = 16384;
// A directory changed less than this before it was read may change again
// within its timestamps' step: its listing is not kept.
constexpr std::int64_t kSettleNs = 1'000'000'000;

struct ReadAheadSettings {
    std::size_t window_dirs = 1024;       // directories held prepared or being read
    std::size_t window_bytes = 4u << 20;  // the memory they may hold
    std::size_t queue_limit = 16384;      // directories planned, still to read
    std::size_t listing_limit = kListingLimit;
    std::int64_t settle_ns = kSettleNs;
    std::uint64_t linger_ms = 200;           // no enumeration open that long: the walk ended
    std::uint64_t listing_life_ms = 10'000;  // a listing held prepared longer is read again
    ReadAheadSeams seams;
};

// The most workers TROVIK_READAHEAD may ask for.
constexpr unsigned kMaxReadAheadWorkers = 64;
// Unset, the pool starts with one worker per CPU the process may use, at
// most this many...
constexpr unsigned kDefaultReadAheadWorkers = 8;
// ...and while its reads wait rather than compute (a network mount, a
// cold disk) it may grow to so many per CPU, at most kMostWaitingReaders.
constexpr unsigned kWaitingReadersPerCpu = 4;
constexpr unsigned kMostWaitingReaders = 32;

// The workers TROVIK_READAHEAD asks for: set, that many, never more;
// unset (or malformed), the online CPUs this process may use, at most
// kDefaultReadAheadWorkers, to start with, growing while reads wait to
// kWaitingReadersPerCpu times the CPUs, at most kMostWaitingReaders.
ReaderCount readahead_workers_from_environment();
// A TROVIK_READAHEAD value as a number of workers (0 .. 64), or nothing
// when malformed.
std::optional<unsigned> parse_readahead_setting(const char* text);
// The fault of a TROVIK_READAHEAD value (nullptr for unset), as one line,
// or nothing when it is well formed.
std::optional<std::string> readahead_setting_fault(const char* value);
// The online CPUs this process may run on.
unsigned usable_cpus();

}  // namespace pm
