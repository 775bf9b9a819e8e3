#include "doscalls/find_notes.h"

#include <algorithm>
#include <cstring>

#include "core/heartbeat.h"

namespace pm {

namespace {

// The shortest file pattern a search of a directory asks for.
constexpr std::size_t kEverySpec = 3;  // "*.*"

// Whether any entry is a plain subdirectory, the only kind whose path
// can be too long: most answers hold none.
bool any_subdirectory(const FILEFINDBUF* buf, USHORT count) {
    for (USHORT i = 0; i < count; ++i) {
        if (buf[i].attrFile == FILE_DIRECTORY && buf[i].achName[0] != '.' &&
            buf[i].achName[0] != '\0')
            return true;
    }
    return false;
}

}  // namespace

FindNotes::FindNotes() : heart_(svc<Heartbeat>()) {}

bool FindNotes::in_work() {
    const Heartbeat& heart = heart_;
    if (!heart.working())
        return false;
    if (serial_ != heart.work_serial()) {
        serial_ = heart.work_serial();
        longest_spec_ = kEverySpec;
        dir_chars_.assign(std::size_t{0x10000}, kUnknown);
        last_unreadable_.clear();
    }
    return true;
}

void FindNotes::asked(const FindPath& path) {
    if (!in_work())
        return;
    if (path.sep != std::string_view::npos)
        longest_spec_ = std::max(longest_spec_, path.text.size() - path.sep - 1);
}

void FindNotes::first(const FindPath& path, HDIR h, const FILEFINDBUF* buf, USHORT count) {
    if (!in_work())
        return;
    // The directory is what comes before the last separator (a drive's
    // root: "C:"), the file pattern what follows it.
    const std::size_t sep = path.sep;
    if (sep == std::string_view::npos) {
        dir_chars_[h] = kUnknown;
        return;
    }
    longest_spec_ = std::max(longest_spec_, path.text.size() - sep - 1);
    // A path is shorter than CCHMAXPATH: its length fits.
    dir_chars_[h] = static_cast<std::uint16_t>(std::min<std::size_t>(sep, kUnknown - 1));
    entries(sep, buf, count);
}

void FindNotes::next(HDIR h, const FILEFINDBUF* buf, USHORT count) {
    if (!any_subdirectory(buf, count) || !in_work())
        return;
    if (dir_chars_[h] != kUnknown)
        entries(dir_chars_[h], buf, count);
}

void FindNotes::entries(std::size_t dir_chars, const FILEFINDBUF* buf, USHORT count) {
    Heartbeat& heart = heart_;
    for (USHORT i = 0; i < count; ++i) {
        const FILEFINDBUF& e = buf[i];
        if (e.attrFile != FILE_DIRECTORY || e.achName[0] == '.' || e.achName[0] == '\0')
            continue;
        const std::size_t name = strnlen(e.achName, CCHMAXNAME);
        if (dir_chars + 1 + name + 1 + longest_spec_ > CCHMAXPATH - 1)
            heart.note_too_long();
    }
}

void FindNotes::unreadable(const std::string& which) {
    if (!in_work() || which == last_unreadable_)
        return;
    last_unreadable_ = which;
    heart_.note_unreadable();
}

void note_found_first(const FindPath& path, HDIR h, const FILEFINDBUF* buf, USHORT count) {
    if (buf)
        svc<FindNotes>().first(path, h, buf, count);
}

void note_asked_first(const FindPath& path) {
    svc<FindNotes>().asked(path);
}

void note_found_next(HDIR h, const FILEFINDBUF* buf, USHORT count) {
    if (buf)
        svc<FindNotes>().next(h, buf, count);
}

}  // namespace pm
