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

std::ostream& operator<<(std::ostream& os, const Record& r) {
    return os << r.name << " attrs " << r.attrs << " size " << r.size << "/" << r.alloc
              << " written " << r.wdate << " " << r.wtime << " read " << r.adate << " " << r.atime;
}

Record record_of(const FILEFINDBUF& b, const std::string& dir) {
    return {dir.empty() ? std::string(b.achName) : dir + "\\" + b.achName,
            b.attrFile,
            b.cbFile,
            b.cbFileAlloc,
            b.fdateLastWrite,
            b.ftimeLastWrite,
            b.fdateLastAccess,
            b.ftimeLastAccess};
}

std::vector<Record> records_of(const std::string& spec, USHORT filter, USHORT* rc_out) {
    std::vector<Record> out;
    HDIR h = HDIR_CREATE;
    FILEFINDBUF buf;
    USHORT count = 1;
    USHORT rc = DosFindFirst(spec.c_str(), &h, filter, &buf, sizeof buf, &count, 0);
    if (rc_out)
        *rc_out = rc;
    while (rc == NO_ERROR) {
        out.push_back(record_of(buf));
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
