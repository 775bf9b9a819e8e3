/*
 * Works out how many readers the pool starts with and may grow to, from TROVIK_READAHEAD if it
 * parses, else from the usable CPUs.
 */
#include "doscalls/readahead_settings.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace pm {

std::optional<unsigned> parse_readahead_setting(const char* text) {
    if (!text || !*text)
        return std::nullopt;
    unsigned n = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9')
            return std::nullopt;
        n = n * 10 + static_cast<unsigned>(*p - '0');
        // Checked at each digit, so n never passes 649 and cannot overflow however long the text.
        if (n > kMaxReadAheadWorkers)
            return std::nullopt;
    }
    return n;
}

std::optional<std::string> readahead_setting_fault(const char* value) {
    if (!value || parse_readahead_setting(value))
        return std::nullopt;
    return "not a number of threads from 0 to " + std::to_string(kMaxReadAheadWorkers);
}

unsigned usable_cpus() {
    long cpus = ::sysconf(_SC_NPROCESSORS_ONLN);
    cpu_set_t set;
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        cpus = std::min<long>(cpus, CPU_COUNT(&set));
    // Gives at least 1 even if sysconf fails with -1.
    return static_cast<unsigned>(std::max<long>(cpus, 1));
}

ReaderCount readahead_workers_from_environment() {
    // A single number makes start and most equal, so the pool does not grow.
    if (const auto n = parse_readahead_setting(std::getenv("TROVIK_READAHEAD")))
        return ReaderCount(*n);
    const unsigned cpus = usable_cpus();
    // 4 CPUs give 4 readers, growing to 16; 12 CPUs give 8 and 32.
    return {std::min(cpus, kDefaultReadAheadWorkers),
            std::min(cpus * kWaitingReadersPerCpu, kMostWaitingReaders)};
}

}  // namespace pm
