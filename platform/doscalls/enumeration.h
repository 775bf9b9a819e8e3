// One open enumeration: the entries of one directory that pass the file
// pattern and the attribute filter, in name order (names_in_order; a
// directory too big to hold as a listing comes in the host's order). It either streams the
// directory afresh (recording its listing for the pass after) or answers
// from a listing already read: the walk's last one, or the read-ahead's.
// Records the listing holds answer while they are young; other entries
// are stat'ed, through a descriptor of the directory (opened again when
// the listing came without one).
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <os2.h>

#include "doscalls/dir_stream.h"
#include "doscalls/listing.h"
#include "doscalls/unique_fd.h"
#include "doscalls/wildcard.h"

namespace pm {

class Find;

// Room for the plain directories one answer gave (Enumeration::last_directory).
struct GivenDirs {
    static constexpr std::size_t kDirs = 16;
    struct Dir {
        std::size_t length;
        char name[CCHMAXNAME];
        struct stat st;
    };
    Dir dirs[kDirs];
};

class Enumeration {
  public:
    // Reads the directory dir afresh (dir_st: its stat).
    Enumeration(Find& owner, UniqueFd dir, const struct stat& dir_st, bool is_root,
                std::string_view spec, USHORT filter);
    // Answers from a listing of the directory (dir_st: its stat now); dir,
    // if open, serves the stat calls when the listing has no descriptor.
    Enumeration(Find& owner, std::shared_ptr<const Listing> listing, const struct stat& dir_st,
                bool is_root, std::string_view spec, USHORT filter, UniqueFd dir = UniqueFd());
    ~Enumeration();
    Enumeration(const Enumeration&) = delete;
    Enumeration& operator=(const Enumeration&) = delete;

    // Where the directory read afresh was found, kept with its listing.
    void describe(int drive, const std::string& rel, bool exact);
    // Called as each DosFindFirst / DosFindNext begins (now_ms: then, by
    // the platform's clock): whether the listing's records are still young
    // enough to answer.
    void begin_call(std::uint64_t now_ms);
    // Fills rec with the next entry that passes the pattern and the filter; false at the end.
    bool next(FILEFINDBUF& rec);
    // Whether the file pattern holds '*' or '?': an empty answer is then no error.
    bool has_wildcards() const { return spec_->has_wildcards(); }

    // For the enumeration of a subdirectory while this one is open: the
    // directory's descriptor (-1 when none can be had), its stat and when
    // that was taken (the platform's clock, ms).
    int directory_fd() { return dir_fd(); }
    // The same when it is open now (none is opened for it), else -1.
    int open_directory_fd() const { return dfd_; }
    const struct stat& directory_stat() const { return dir_st_; }
    std::uint64_t directory_stat_at() const { return dir_st_at_; }
    // The stat of the plain directory name, when the last call gave it
    // (among the last kGivenDirs it gave) and that stat is still young at
    // now_ms; null otherwise.
    const struct stat* last_directory(std::string_view name, std::uint64_t now_ms) const;
    static constexpr std::size_t kGivenDirs = GivenDirs::kDirs;
    // The parent directory's stat, young: it answers "..".
    void set_parent_stat(const struct stat& st);

  private:
    bool next_raw(const char*& name, std::size_t& len, std::uint8_t& type);
    bool take_listed(const Listing& l, bool kept, const char*& name, std::size_t& len,
                     std::uint8_t& type);
    // Where the entries the pattern may match end in l, a listing in name
    // order; pos_ goes to where they begin.
    std::size_t first_matching(const Listing& l);
    // Reads the directory into recording_, up to the listing limit, and
    // puts a whole one in name order.
    void fill_listing();
    void note_read_error();
    // Fills rec for the entry if it passes the filter.
    bool take(const char* name, std::string_view view, std::uint8_t type, FILEFINDBUF& rec);
    // Keeps the record of the entry just given (dir: its stat, when it is a
    // plain directory).
    void keep(const FILEFINDBUF& rec, const struct stat* dir) {
        if (recording_ && in_listing_)
            record(rec, dir);
    }
    void record(const FILEFINDBUF& rec, const struct stat* dir);
    void note_directory(std::string_view name, const struct stat& st);
    // The directory's descriptor for stat calls; -1 when it cannot be had.
    int dir_fd() { return dfd_ >= 0 || reopened_ ? dfd_ : reopen(); }
    int reopen();

    Find& owner_;
    std::uint64_t serial_;
    UniqueFd fd_;
    int dfd_;  // the directory: fd_, or the listing's
    bool reopened_ = false;
    // The directory's file system brings attributes with its lookups
    // (entry_stat.h's stat_at): known once its descriptor is.
    bool lookup_attrs_ = false;
    struct stat dir_st_;
    std::uint64_t dir_st_at_ = 0;
    struct stat parent_st_ {};
    bool has_parent_st_ = false;
    std::uint64_t call_at_ = 0;  // when the current call began
    // The plain directories the last call gave, with their stats: a caller
    // that asks for many entries at a time enters each of them after. The
    // room for them is the owner's, taken with the first one.
    std::unique_ptr<GivenDirs> given_dirs_;
    std::size_t given_ = 0;              // how many were given (the last kGivenDirs kept)
    std::uint64_t given_at_ = 0;         // when the call that gave them began
    mutable std::size_t look_from_ = 0;  // last_directory's first look
    // While streaming the host directory.
    std::unique_ptr<char[]> buf_;
    std::optional<DirStream> stream_;
    std::shared_ptr<const Listing> cached_;
    std::size_t pos_ = 0;
    std::size_t cur_ = 0;      // the listing's entry last given by next_raw
    bool in_listing_ = false;  // whether it is one
    // The listing given from: the cached one, or recording_ once filled.
    const Listing* listed_ = nullptr;
    std::size_t listed_end_ = 0;  // where its entries the pattern may match end
    bool listed_cached_ = false;
    bool sorted_ = false;  // recording_ is in name order
    // Whether the listing's records may answer at all, and in this call.
    bool use_records_ = false;
    bool records_young_ = false;
    std::shared_ptr<Listing> recording_;  // what this pass read, to keep
    // recording_ once handed over with the descriptor: held while this
    // enumeration is open, since the walk still opens its subdirectories
    // from dfd_ (an answer of several entries reaches the end of the
    // listing before the walk enters the directories it gave).
    std::shared_ptr<const Listing> handed_;
    bool filled_ = false;              // recording_ holds what it will
    bool keeping_ = false;             // recording_ is the whole directory
    std::optional<RawEntry> pending_;  // read, not yet given (no memory to record it)
    struct timespec read_at_ {};
    std::shared_ptr<const Wildcard> spec_;
    USHORT filter_;
    int dots_;  // "." and ".." still to offer
    bool done_ = false;
};

}  // namespace pm
