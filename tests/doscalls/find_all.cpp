/*
 * Collects a whole enumeration one entry per call, until a DosFind call answers an error; it
 * closes nothing, since the end of an enumeration releases the handle.
 */
#include "find_all.h"

namespace dos_test {

std::vector<Found> find_all(const std::string& spec, USHORT filter, USHORT* rc_out) {
    std::vector<Found> out;
    HDIR h = HDIR_CREATE;
    FILEFINDBUF buf;
    USHORT count = 1;
    USHORT rc = DosFindFirst(spec.c_str(), &h, filter, &buf, sizeof buf, &count, 0);
    if (rc_out)
        *rc_out = rc;
    while (rc == NO_ERROR) {
        out.push_back({std::string(buf.achName, buf.cchName), buf.attrFile});
        count = 1;
        rc = DosFindNext(h, &buf, sizeof buf, &count);
    }
    return out;
}

}  // namespace dos_test
