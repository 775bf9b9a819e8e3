// The floor under the search's walk: a bare walker that reads each
// directory and stats every entry (as the search's records need: a size and
// dates for each entry its passes return) and nothing more: no records, no
// order, no output. Run with one thread it is the floor under read-ahead
// off; with many, under the read-ahead's readers. Its stats are the
// search's own (entry_stat.h's stat_at): on a FUSE mount they take the
// attributes the lookup brought.
#pragma once

#include <string>

namespace bench {

// Walks tree with `threads` threads; answers the entries stat'ed.
long stat_walk(const std::string& tree, int threads);

}  // namespace bench
