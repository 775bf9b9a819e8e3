#include "doscalls/find_stop.h"

#include <cstring>

#include "core/heartbeat.h"
#include "doscalls/find.h"

namespace pm {

namespace {

bool good_buffer(PFILEFINDBUF buf, USHORT cb, PUSHORT count) {
    return buf && count && *count != 0 && cb >= sizeof(FILEFINDBUF);
}

USHORT nothing_left(PUSHORT count) {
    *count = 0;
    return ERROR_NO_MORE_FILES;
}

}  // namespace

std::string_view search_directory(std::string_view path) {
    return FindPath::of(path).directory();
}

std::optional<USHORT> find_first_during_work(const FindPath* path, PHDIR phdir, PFILEFINDBUF buf,
                                             USHORT cb, PUSHORT count) {
    Heartbeat& heart = svc<Heartbeat>();
    if (path && heart.working())
        heart.note_place(path->directory());
    // Opening a directory is a step of the walk too (the slow one on a cold
    // disk): a beat before it.
    if (heart.beat() || !path || !phdir || !good_buffer(buf, cb, count))
        return std::nullopt;
    // As when a fresh enumeration finds nothing: a handle given again is
    // released, a new one is not made.
    Find& find = svc<Find>();
    if (*phdir == HDIR_SYSTEM) {
        find.close(HDIR_SYSTEM);
    } else if (*phdir != HDIR_CREATE && find.close(*phdir) != NO_ERROR) {
        return ERROR_INVALID_HANDLE;
    }
    return nothing_left(count);
}

std::optional<USHORT> find_next_during_work(HDIR hdir, PFILEFINDBUF buf, USHORT cb, PUSHORT count) {
    if (!svc<Heartbeat>().stopped() || !good_buffer(buf, cb, count))
        return std::nullopt;
    // The enumeration is over, as at its natural end.
    if (const USHORT rc = svc<Find>().close(hdir); rc != NO_ERROR)
        return rc;
    return nothing_left(count);
}

}  // namespace pm
