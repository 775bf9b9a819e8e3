#include "doscalls/listing.h"

#include <fcntl.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "core/ascii.h"

namespace pm {

namespace {

bool same_time(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

std::int64_t ns_of(const struct timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The first eight bytes of a name, ASCII letters in lower case, as one
// number that orders as they do; a shorter name padded with NULs. readable:
// how many bytes from name on may be read (the name, its NUL and the names
// after it).
std::uint64_t folded_head(const char* name, std::size_t length, std::size_t readable) {
    std::uint64_t x = 0;  // the first byte lowest
    if (readable >= 8) {
        // One load, the bytes past the name masked off.
        std::memcpy(&x, name, sizeof x);
        if constexpr (std::endian::native == std::endian::big)
            x = __builtin_bswap64(x);
        if (length < 8)
            x &= (std::uint64_t{1} << (8 * length)) - 1;
    } else {
        for (std::size_t i = 0; i < std::min<std::size_t>(length, 8); ++i)
            x |= std::uint64_t{static_cast<unsigned char>(name[i])} << (8 * i);
    }
    // Each byte from 'A' to 'Z' gains 0x20, all eight at once: a byte's top
    // bit tells whether its low seven are at least 'A', and past 'Z'.
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kTops = 0x8080808080808080ull;
    const std::uint64_t low = x & ~kTops;
    const std::uint64_t from_a = low + (0x80 - 'A') * kOnes;
    const std::uint64_t past_z = low + (0x80 - 'Z' - 1) * kOnes;
    const std::uint64_t upper = from_a & ~past_z & ~x & kTops;
    x |= upper >> 2;
    // The first byte most significant.
    return __builtin_bswap64(x);
}

}  // namespace

bool unchanged_since(const Listing& l, const struct stat& st) {
    return S_ISDIR(st.st_mode) && st.st_nlink > 0 && l.dev == st.st_dev && l.ino == st.st_ino &&
           same_time(l.mtime, st.st_mtim) && same_time(l.ctime, st.st_ctim);
}

bool settled(const struct timespec& mtime, const struct timespec& ctime,
             const struct timespec& read_at, std::int64_t settle_ns) {
    // With a read at 10 s and a settle_ns of 2 s the limit is 8 s: a time of exactly 8 s is
    // settled, 8.5 s is not.
    const std::int64_t limit = ns_of(read_at) - settle_ns;
    return ns_of(mtime) <= limit && ns_of(ctime) <= limit;
}

void Listing::reset() {
    id.clear();
    exact = false;
    fd.reset();
    held.reset();
    names.clear();
    entries.clear();
    records.clear();
    dir_stats.clear();
    prepared = false;
    has_dots = false;
}

Listing::Fill Listing::fill(DirStream& stream, std::size_t limit, RawEntry* pending,
                            const std::atomic<bool>* cancel) {
    RawEntry e;
    while (entries.size() < limit) {
        if (cancel && cancel->load(std::memory_order_relaxed))
            return Fill::cancelled;
        if (!stream.next(e)) {
            sort_by_name();
            return stream.complete() ? Fill::whole : Fill::failed;
        }
        try {
            add(e.name, e.length, e.type);
        } catch (const std::bad_alloc&) {
            if (pending)
                *pending = e;
            return Fill::no_memory;
        }
    }
    return Fill::too_big;
}

bool names_in_order(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(ascii_lower(a[i]));
        const auto y = static_cast<unsigned char>(ascii_lower(b[i]));
        if (x != y)
            return x < y;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;  // by their bytes, as compared unsigned
}

void Listing::sort_by_name() {
    // Most names differ in their first eight letters: those, folded, make
    // one number per entry (kept in the record fields, which hold nothing
    // yet), and only names equal so far are compared whole. A shorter name
    // is padded with NULs, which no name holds: it comes first, as in
    // names_in_order.
    for (Entry& e : entries) {
        const std::uint64_t key =
            folded_head(names.data() + e.offset, e.length, names.size() - e.offset);
        e.record = static_cast<std::uint32_t>(key >> 32);
        e.dir_stat = static_cast<std::uint32_t>(key);
    }
    std::sort(entries.begin(), entries.end(), [this](const Entry& a, const Entry& b) {
        if (a.record != b.record)
            return a.record < b.record;
        if (a.dir_stat != b.dir_stat)
            return a.dir_stat < b.dir_stat;
        return names_in_order(name(a), name(b));
    });
    for (Entry& e : entries)
        e.record = e.dir_stat = kNoRecord;
}

void ListingPool::give(std::shared_ptr<Listing>& l) {
    if (!l || l.use_count() != 1) {
        l.reset();
        return;
    }
    const std::size_t b = footprint(*l);
    std::shared_ptr<Listing> kept = std::move(l);
    if (b > kLargestOne)
        return;  // freed here
    kept->reset();
    std::lock_guard<std::mutex> lock(mutex_);
    if (bytes_ + b > kBytes)
        return;
    try {
        free_.push_back(std::move(kept));
        bytes_ += b;
    } catch (...) {
        // Not kept: freed.
    }
}

std::shared_ptr<Listing> ListingPool::take() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!free_.empty()) {
            std::shared_ptr<Listing> l = std::move(free_.back());
            free_.pop_back();
            bytes_ -= std::min(bytes_, footprint(*l));
            return l;
        }
    }
    return std::make_shared<Listing>();
}

void ListingPool::clear() {
    std::vector<std::shared_ptr<Listing>> gone;
    std::lock_guard<std::mutex> lock(mutex_);
    gone.swap(free_);
    bytes_ = 0;
}

std::size_t footprint(const Listing& l) {
    return sizeof l + l.id.rel.capacity() + l.names.capacity() +
           l.entries.capacity() * sizeof(Listing::Entry) +
           l.records.capacity() * sizeof(Listing::Record) +
           l.dir_stats.capacity() * sizeof(struct stat);
}

std::shared_ptr<const Listing> ListingCache::find(int drive, std::string_view rel, int root,
                                                  int at_fd, const char* at_name,
                                                  const struct stat* known, std::uint64_t now_ms,
                                                  std::uint64_t young_ms, struct stat& st) {
    if (!last_ || !last_->exact || last_->id.drive != drive || last_->id.rel != rel)
        return nullptr;
    if (known && now_ms >= checked_ms_ && now_ms - checked_ms_ <= young_ms &&
        unchanged_since(*last_, *known)) {
        // The walk's second pass right after its first: the parent's stat
        // of a moment ago says the directory is the one listed.
        st = *known;
        return last_;
    }
    const std::string& kept = last_->id.rel;
    int r;
    if (kept.empty())
        r = ::fstat(root, &st);
    else if (at_fd >= 0)
        r = ::fstatat(at_fd, at_name, &st, AT_SYMLINK_NOFOLLOW);
    else
        r = ::fstatat(root, kept.c_str(), &st, AT_SYMLINK_NOFOLLOW);
    if (r != 0 || !unchanged_since(*last_, st))
        return nullptr;
    checked_ms_ = now_ms;
    return last_;
}

std::shared_ptr<const Listing> ListingCache::same_as(const struct stat& st) const {
    return last_ && unchanged_since(*last_, st) ? last_ : nullptr;
}

void ListingCache::offer(std::shared_ptr<Listing> l, const struct timespec& read_at,
                         std::int64_t settle_ns, std::uint64_t checked_ms) {
    if (!settled(l->mtime, l->ctime, read_at, settle_ns)) {
        // Not kept; its descriptor closes with the last holder (the
        // enumeration that read it may still be using it).
        put_away(l);
        return;
    }
    replace(std::move(l), checked_ms);
}

void ListingCache::keep(std::shared_ptr<const Listing> l, std::uint64_t checked_ms) {
    replace(std::move(l), checked_ms);
}

void ListingCache::replace(std::shared_ptr<const Listing> l, std::uint64_t checked_ms) {
    std::shared_ptr<Listing> done = std::const_pointer_cast<Listing>(std::move(last_));
    last_ = std::move(l);
    checked_ms_ = checked_ms;
    if (done && done.use_count() == 1) {
        done->fd.reset();
        put_away(done);
    }
}

void ListingCache::put_away(std::shared_ptr<Listing>& l) {
    // One is kept here for the walk's next read, without the pool's lock.
    if (!spare_one_ && l.use_count() == 1 && footprint(*l) <= ListingPool::kLargestOne) {
        l->reset();
        spare_one_ = std::move(l);
        return;
    }
    spare_.give(l);
}

}  // namespace pm
