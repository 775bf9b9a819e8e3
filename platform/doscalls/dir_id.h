// A directory as the platform knows it: its drive and its path below the
// drive's directory, names joined by '/' ("" for the drive's directory
// itself). The one form in which a directory is asked for, planned,
// read ahead and kept.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pm {

struct DirId {
    int drive = -1;
    std::string rel;

    bool operator==(const DirId&) const = default;
    bool is_root() const { return rel.empty(); }
    // The subdirectory called name.
    DirId child(std::string_view name) const {
        DirId d{drive, rel};
        if (!d.rel.empty())
            d.rel += '/';
        d.rel += name;
        return d;
    }
    // Whether this is the directory of the first n of the names on drive.
    bool is(int on, const std::vector<std::string>& names, std::size_t n) const {
        if (on != drive)
            return false;
        std::size_t at = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (i > 0 && (at >= rel.size() || rel[at++] != '/'))
                return false;
            if (rel.compare(at, names[i].size(), names[i]) != 0)
                return false;
            at += names[i].size();
        }
        return at == rel.size();
    }
    // The first n of the names joined by '/' into rel, its memory kept.
    static void join(std::string& rel, const std::vector<std::string>& names, std::size_t n) {
        rel.clear();
        for (std::size_t i = 0; i < n; ++i) {
            if (i > 0)
                rel += '/';
            rel += names[i];
        }
    }
    // Becomes the directory of the first n of the names on drive, keeping
    // its memory.
    void assign(int on, const std::vector<std::string>& names, std::size_t n) {
        drive = on;
        join(rel, names, n);
    }
    // The directory of the first n of the names on drive.
    static DirId of(int on, const std::vector<std::string>& names, std::size_t n) {
        DirId d;
        d.assign(on, names, n);
        return d;
    }
    static DirId of(int on, const std::vector<std::string>& names) {
        return of(on, names, names.size());
    }
    // Empties it, keeping its memory.
    void clear() {
        drive = -1;
        rel.clear();
    }
};

struct DirIdHash {
    std::size_t operator()(const DirId& d) const noexcept {
        return std::hash<std::string_view>()(d.rel) ^
               static_cast<std::size_t>(d.drive) * 0x9E3779B9u;
    }
};

}  // namespace pm
