#include "doscalls/listing.h"

#include <fcntl.h>

#include <algorithm>

#include "core/ascii.h"

namespace pm {

namespace {

bool same_time(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

std::int64_t ns_of(const struct timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Whether rel is the components joined by '/'.
bool is_joined(const std::string& rel, const std::vector<std::string>& dirs) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < dirs.size(); ++i) {
        if (i > 0 && (at >= rel.size() || rel[at++] != '/'))
            return false;
        if (rel.compare(at, dirs[i].size(), dirs[i]) != 0)
            return false;
        at += dirs[i].size();
    }
    return at == rel.size();
}

// The first eight bytes of a name, ASCII letters in lower case, as one
// number that orders as they do; a shorter name padded with NULs.
std::uint64_t folded_head(const char* name, std::size_t length) {
    const auto byte = [name](std::size_t i) {
        return std::uint64_t{static_cast<unsigned char>(name[i])};
    };
    std::uint64_t x = 0;  // the first byte lowest
    if (length >= 8) {
        // One load where the host's order allows.
        x = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24 | byte(4) << 32 | byte(5) << 40 |
            byte(6) << 48 | byte(7) << 56;
    } else {
        for (std::size_t i = 0; i < length; ++i)
            x |= byte(i) << (8 * i);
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
    const std::int64_t limit = ns_of(read_at) - settle_ns;
    return ns_of(mtime) <= limit && ns_of(ctime) <= limit;
}

void Listing::reset() {
    drive = -1;
    rel.clear();
    exact = false;
    fd.reset();
    names.clear();
    entries.clear();
    records.clear();
    dir_stats.clear();
    prepared = false;
    has_parent = false;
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
        const std::uint64_t key = folded_head(names.data() + e.offset, e.length);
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
    if (!l || l.use_count() != 1)
        return;
    const std::size_t b = footprint(*l);
    if (b > kLargestOne || bytes_ + b > kBytes)
        return;
    l->reset();
    try {
        free_.push_back(std::move(l));
        bytes_ += b;
    } catch (...) {
        // Not kept: freed.
    }
}

std::shared_ptr<Listing> ListingPool::take() {
    if (free_.empty())
        return nullptr;
    std::shared_ptr<Listing> l = std::move(free_.back());
    free_.pop_back();
    bytes_ -= std::min(bytes_, footprint(*l));
    return l;
}

void ListingPool::clear() {
    free_.clear();
    bytes_ = 0;
}

std::size_t footprint(const Listing& l) {
    return sizeof l + l.rel.capacity() + l.names.capacity() +
           l.entries.capacity() * sizeof(Listing::Entry) +
           l.records.capacity() * sizeof(Listing::Record) +
           l.dir_stats.capacity() * sizeof(struct stat);
}

std::shared_ptr<const Listing> ListingCache::find(int drive, const std::vector<std::string>& dirs,
                                                  int root, int at_fd, const char* at_name,
                                                  struct stat& st) const {
    if (!last_ || !last_->exact || last_->drive != drive || !is_joined(last_->rel, dirs))
        return nullptr;
    const std::string& rel = last_->rel;
    int r;
    if (rel.empty())
        r = ::fstat(root, &st);
    else if (at_fd >= 0)
        r = ::fstatat(at_fd, at_name, &st, AT_SYMLINK_NOFOLLOW);
    else
        r = ::fstatat(root, rel.c_str(), &st, AT_SYMLINK_NOFOLLOW);
    return r == 0 && unchanged_since(*last_, st) ? last_ : nullptr;
}

std::shared_ptr<const Listing> ListingCache::same_as(const struct stat& st) const {
    return last_ && unchanged_since(*last_, st) ? last_ : nullptr;
}

std::shared_ptr<Listing> ListingCache::offer(std::unique_ptr<Listing> l,
                                             const struct timespec& read_at,
                                             std::int64_t settle_ns) {
    if (!settled(l->mtime, l->ctime, read_at, settle_ns))
        return nullptr;
    return replace(std::shared_ptr<const Listing>(std::move(l)));
}

std::shared_ptr<Listing> ListingCache::keep(std::shared_ptr<const Listing> l) {
    return replace(std::move(l));
}

std::shared_ptr<Listing> ListingCache::replace(std::shared_ptr<const Listing> l) {
    // The listing it replaces, if nobody else holds it, gives its memory to
    // the next one: the walk's own to the walk, the read-ahead's back.
    std::shared_ptr<Listing> done;
    if (last_ && last_.use_count() == 1) {
        done = std::const_pointer_cast<Listing>(last_);
        done->fd.reset();
        if (!done->prepared)
            spare_ = std::move(done);
    }
    last_ = std::move(l);
    return done;
}

std::unique_ptr<Listing> ListingCache::take_listing() {
    auto l = std::make_unique<Listing>();
    if (spare_) {
        l->names.swap(spare_->names);
        l->entries.swap(spare_->entries);
        l->records.swap(spare_->records);
        l->dir_stats.swap(spare_->dir_stats);
        l->rel.swap(spare_->rel);
        l->names.clear();
        l->entries.clear();
        l->records.clear();
        l->dir_stats.clear();
        l->rel.clear();
        spare_.reset();
    }
    return l;
}

}  // namespace pm
