/*
 * Runs the kernel's file enumeration to its end and hands each entry to a callback, which copies
 * it into a list or reports it as a step of a tree walk. One loop drives DosFindFirst and
 * DosFindNext for the flat lists and for both passes of the walk, which calls itself from inside
 * the directory pass.
 */
#include "support/find_all.h"

namespace pm::test {

namespace {

// Every entry of one enumeration, one at a time, to each; rc_out gets the
// first answer of DosFindFirst.
void find_each(const std::string& spec, USHORT filter, USHORT* rc_out,
               const std::function<void(const FILEFINDBUF&)>& each) {
    // Asks for a new handle, because walk starts nested enumerations while the outer one is still
    // going.
    HDIR h = HDIR_CREATE;
    FILEFINDBUF buf;
    USHORT count = 1;
    USHORT rc = DosFindFirst(spec.c_str(), &h, filter, &buf, sizeof buf, &count, 0);
    if (rc_out)
        *rc_out = rc;
    while (rc == NO_ERROR) {
        each(buf);
        // The call writes back how many entries it found, so the request for one is set again each
        // time.
        count = 1;
        rc = DosFindNext(h, &buf, sizeof buf, &count);
    }
}

}  // namespace

std::vector<Found> find_all(const std::string& spec, USHORT filter, USHORT* rc_out) {
    std::vector<Found> out;
    find_each(spec, filter, rc_out, [&out](const FILEFINDBUF& b) {
        out.push_back({std::string(b.achName, b.cchName), b.attrFile});
    });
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
    find_each(spec, filter, rc_out, [&out](const FILEFINDBUF& b) { out.push_back(record_of(b)); });
    return out;
}

void walk(const std::string& dir, const std::string& spec,
          const std::function<void(const WalkStep&)>& step) {
    USHORT rc = NO_ERROR;
    find_each(dir + "\\" + spec, 0, &rc, [&](const FILEFINDBUF& b) {
        // The pointer is into find_each's buffer, which the next entry overwrites: step must copy
        // what it keeps.
        step({dir, WalkPass::Files, NO_ERROR, &b});
    });
    if (rc != NO_ERROR)
        step({dir, WalkPass::Files, rc, nullptr});
    find_each(dir + "\\*.*", FILE_DIRECTORY, &rc, [&](const FILEFINDBUF& b) {
        step({dir, WalkPass::Directories, NO_ERROR, &b});
        // The attributes must equal FILE_DIRECTORY exactly, so a directory that is also read-only
        // or hidden is reported but not entered. The dot test keeps "." and ".." from recursing
        // without end.
        if (b.attrFile == FILE_DIRECTORY && b.achName[0] != '.')
            walk(dir + "\\" + b.achName, spec, step);
    });
    if (rc != NO_ERROR)
        step({dir, WalkPass::Directories, rc, nullptr});
}

}  // namespace pm::test
