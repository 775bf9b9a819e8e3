// The host's time zone as offsets and local dates, span by span of about a
// year: learnt from the host's conversion once per span (day by day, each
// change found to the second), with the packed date of every local day the
// span touches. One zone is shared by every thread that packs times (the
// walk and the read-ahead's readers), so each span is learnt once: the
// host's conversion takes a lock, and many threads learning the same spans
// at once wait on each other there.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include <os2.h>

namespace pm {

class LocalZone {
  public:
    // The zone's offsets over one span: from each start time on, the offset
    // holds until the next.
    struct Segment {
        std::int64_t from;
        long offset;  // seconds east of UTC
    };
    struct Span {
        std::vector<Segment> segments;
        // The packed date of each local day from first_day (days since
        // 1970-01-01) on; 0 for a day outside 1980-2107, which is clamped.
        std::int64_t first_day = 0;
        std::vector<FDATE> dates;
    };
    static constexpr int kShift = 25;                              // a span is 2^25 s
    static constexpr std::int64_t kFirst = 315532800 - 86400 * 2;  // before 1980 anywhere
    static constexpr std::size_t kSpans = 125;                     // past 2107 anywhere

    LocalZone() = default;
    LocalZone(const LocalZone&) = delete;
    LocalZone& operator=(const LocalZone&) = delete;

    // The span index (its times from kFirst + (index << kShift)), learnt on
    // first use; null where the zone cannot be read this way (one that
    // counts leap seconds), and then for every span not yet learnt. Safe
    // from any thread; a span learnt is never changed.
    const Span* span(std::size_t index) {
        if (const Span* s = spans_[index].load(std::memory_order_acquire))
            return s;
        return learn(index);
    }

  private:
    const Span* learn(std::size_t index);
    static bool build(Span& span, std::int64_t from);

    std::array<std::atomic<const Span*>, kSpans> spans_{};
    std::array<std::unique_ptr<Span>, kSpans> owned_;
    std::mutex learning_;
    bool usable_ = true;  // under learning_: false once the zone counts leap seconds
};

}  // namespace pm
