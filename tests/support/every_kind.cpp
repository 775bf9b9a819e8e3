/*
 * Fills one folder of a temporary tree with files, folders, links and a named pipe in a single
 * make call.
 */
#include "support/every_kind.h"

namespace pm::test {

void every_kind(const TempTree& t, const std::string& at) {
    // With at "drive" the first entry is "drive/plain.txt"; the link targets take the same prefix
    // through t.at.
    const std::string p = at.empty() ? "" : at + "/";
    t.make({
        {p + "plain.txt", 10},
        {p + "PROG.EXE", 4000},
        {.path = p + "ro.txt", .size = 20, .mode = 0444},
        {p + ".hid", 30},
        {p + "sub/"},
        {p + ".hdir/inside"},
        {.path = p + "rodir/", .mode = 0555},
        {.path = p + "pipe", .fifo = true},
        {.path = p + "ldir", .link = t.at(p + "sub")},
        {.path = p + "lfile", .link = t.at(p + "plain.txt")},
        {.path = p + "dangling", .link = t.at(p + "nowhere")},
        {p + "back\\slash", 1},
        {p + "back\\dir/x"},
        {p + std::string(200, 'L'), 5},
    });
}

}  // namespace pm::test
