// Runs a peer program (GNU find, or this benchmark itself in a fresh
// process) the way the benchmarks compare against it.
#pragma once

#include <string>
#include <vector>

namespace bench {

// Runs args (args[0] looked up in PATH); its output goes to /dev/null or,
// with out, is collected. Answers the exit status (-1 when it could not be
// run or did not exit) and, with maxrss_kb, the child's peak memory in
// kilobytes.
int run_child(const std::vector<std::string>& args, std::string* out = nullptr,
              long* maxrss_kb = nullptr);

}  // namespace bench
