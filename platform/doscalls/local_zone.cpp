/*
 * Fills a zone's spans on demand: a reader that finds a slot empty comes here, and one thread at a
 * time probes localtime_r and builds the span's offset segments and date table. The finished span
 * is stored through an atomic pointer, so later readers need no lock. One failed build ends
 * learning for the whole zone, and callers get null for the slots still empty.
 */
#include "doscalls/local_zone.h"

#include <ctime>

#include "doscalls/local_time.h"

namespace pm {

namespace {

// Rounds towards minus infinity where plain division truncates towards zero: -1 / 86400 gives -1,
// the day before 1970-01-01.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// The civil date of a day number counted from 1970-01-01.
void civil_from_days(std::int64_t z, int& y, int& m, int& d) {
    // Years are counted from March here, so a leap day comes last in its year. Day 0 gives era 4,
    // yoe 369, doy 306 and mp 10, hence 1970-01-01 once January carries into the next year.
    z += 719468;
    const std::int64_t era = floor_div(z, 146097);
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

bool offset_of(std::time_t t, long& off, struct tm& tm) {
    if (!::localtime_r(&t, &tm))
        return false;
    off = tm.tm_gmtoff;
    return true;
}

}  // namespace

const LocalZone::Span* LocalZone::learn(std::size_t index) {
    std::lock_guard<std::mutex> lock(learning_);
    if (const Span* s = spans_[index].load(std::memory_order_relaxed))
        return s;  // another thread learnt it meanwhile
    if (!usable_)
        return nullptr;
    auto span = std::make_unique<Span>();
    if (!build(*span, kFirst + (static_cast<std::int64_t>(index) << kShift))) {
        usable_ = false;
        return nullptr;
    }
    owned_[index] = std::move(span);
    // Release pairs with the acquire load in span(): whoever sees the pointer sees the finished
    // vectors.
    spans_[index].store(owned_[index].get(), std::memory_order_release);
    return owned_[index].get();
}

bool LocalZone::build(Span& span, std::int64_t from) {
    const std::int64_t to = from + (std::int64_t{1} << kShift);
    struct tm tm;
    long prev = 0;
    if (!offset_of(static_cast<std::time_t>(from), prev, tm))
        return false;
    // A zone that counts leap seconds does not add up: leave it to the host.
    const std::int64_t local = from + prev;
    if (tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec != local - floor_div(local, 86400) * 86400)
        return false;
    span.segments.push_back({from, prev});
    for (std::int64_t day = from + 86400;; day += 86400) {
        // 2^25 s is 388 days and 31232 s, so the last probe is cut to the span's end.
        const std::int64_t at = std::min(day, to);
        long off = 0;
        if (!offset_of(static_cast<std::time_t>(at), off, tm))
            return false;
        if (off != prev) {
            // The change lies in (at - 86400, at]: find its second.
            std::int64_t lo = at - 86400, hi = at;
            // At most 17 halvings; hi ends on the first second of the new offset.
            while (hi - lo > 1) {
                const std::int64_t mid = lo + (hi - lo) / 2;
                long m = 0;
                if (!offset_of(static_cast<std::time_t>(mid), m, tm))
                    return false;
                (m == prev ? lo : hi) = mid;
            }
            span.segments.push_back({hi, off});
            prev = off;
        }
        if (at == to)
            break;
    }
    long lo = prev, hi = prev;
    for (const Segment& s : span.segments) {
        lo = std::min(lo, s.offset);
        hi = std::max(hi, s.offset);
    }
    span.first_day = floor_div(from + lo, 86400);
    const std::int64_t last_day = floor_div(to - 1 + hi, 86400);
    span.dates.reserve(static_cast<std::size_t>(last_day - span.first_day + 1));
    for (std::int64_t day = span.first_day; day <= last_day; ++day) {
        int y, m, d;
        civil_from_days(day, y, m, d);
        // Zero cannot be a real date: 1980-01-01 packs to 33.
        span.dates.push_back(y < 1980 || y > 2107 ? FDATE{0} : pack_local_date(y, m, d));
    }
    return true;
}

}  // namespace pm
