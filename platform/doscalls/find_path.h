// A DosFindFirst path as the walk, the progress and the notes read it: its
// text and where its last separator is ('\' or '/'), found once for all of
// them.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include <os2.h>

namespace pm {

struct FindPath {
    std::string_view text;
    std::size_t sep = std::string_view::npos;  // npos: none

    static FindPath of(std::string_view path) {
        FindPath s{path};
        for (std::size_t i = path.size(); i > 0; --i) {
            if (path[i - 1] == '\\' || path[i - 1] == '/') {
                s.sep = i - 1;
                break;
            }
        }
        return s;
    }
    static FindPath of(PCSZ path) { return of(std::string_view(path, std::strlen(path))); }

    // The directory part as the progress shows it: "C:\USR\LIB" for
    // "C:\USR\LIB\*.*", "C:\" for "C:\*.*", the path itself when it names no
    // directory.
    std::string_view directory() const {
        if (sep == std::string_view::npos)
            return text;
        // A drive's root keeps its backslash.
        if (sep > 0 && text[sep - 1] == ':')
            return text.substr(0, sep + 1);
        return text.substr(0, sep);
    }
};

}  // namespace pm
