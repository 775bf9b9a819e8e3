#include "support/find_all.h"

namespace pm::test {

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

void walk(const std::string& dir, const std::string& spec,
          const std::function<void(const WalkStep&)>& step) {
    HDIR h = HDIR_CREATE;
    FILEFINDBUF buf;
    USHORT count = 1;
    USHORT rc = DosFindFirst((dir + "\\" + spec).c_str(), &h, 0, &buf, sizeof buf, &count, 0);
    if (rc != NO_ERROR)
        step({dir, WalkPass::Files, rc, nullptr});
    while (rc == NO_ERROR) {
        step({dir, WalkPass::Files, rc, &buf});
        rc = DosFindNext(h, &buf, sizeof buf, &count);
    }
    h = HDIR_CREATE;
    count = 1;
    rc = DosFindFirst((dir + "\\*.*").c_str(), &h, FILE_DIRECTORY, &buf, sizeof buf, &count, 0);
    if (rc != NO_ERROR)
        step({dir, WalkPass::Directories, rc, nullptr});
    while (rc == NO_ERROR) {
        step({dir, WalkPass::Directories, rc, &buf});
        if (buf.attrFile == FILE_DIRECTORY && buf.achName[0] != '.')
            walk(dir + "\\" + buf.achName, spec, step);
        rc = DosFindNext(h, &buf, sizeof buf, &count);
    }
}

}  // namespace pm::test
