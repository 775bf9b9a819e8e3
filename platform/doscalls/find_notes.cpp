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

// Where the last separator is, npos for none.
std::size_t last_separator(std::string_view spec) {
    for (std::size_t i = spec.size(); i > 0; --i) {
        if (spec[i - 1] == '\\' || spec[i - 1] == '/')
            return i - 1;
    }
    return std::string_view::npos;
}

}  // namespace

bool FindNotes::in_work() {
    const Heartbeat& heart = svc<Heartbeat>();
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

void FindNotes::asked(std::string_view spec) {
    if (!in_work())
        return;
    const std::size_t sep = last_separator(spec);
    if (sep != std::string_view::npos)
        longest_spec_ = std::max(longest_spec_, spec.size() - sep - 1);
}

void FindNotes::first(std::string_view spec, HDIR h, const FILEFINDBUF* buf, USHORT count) {
    if (!in_work())
        return;
    // The directory is what comes before the last separator (a drive's
    // root: "C:"), the file pattern what follows it.
    const std::size_t sep = last_separator(spec);
    if (sep == std::string_view::npos) {
        dir_chars_[h] = kUnknown;
        return;
    }
    longest_spec_ = std::max(longest_spec_, spec.size() - sep - 1);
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
    Heartbeat& heart = svc<Heartbeat>();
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
    svc<Heartbeat>().note_unreadable();
}

void note_found_first(PCSZ spec, HDIR h, const FILEFINDBUF* buf, USHORT count) {
    if (spec && buf)
        svc<FindNotes>().first(std::string_view(spec, std::strlen(spec)), h, buf, count);
}

void note_asked_first(PCSZ spec) {
    if (spec)
        svc<FindNotes>().asked(std::string_view(spec, std::strlen(spec)));
}

void note_found_next(HDIR h, const FILEFINDBUF* buf, USHORT count) {
    if (buf)
        svc<FindNotes>().next(h, buf, count);
}

}  // namespace pm
