// Facts about the host's files that tests compare the platform's answers
// with: the host's own directory order, the platform's name order and the
// local time.
#pragma once

#include <ctime>
#include <string>
#include <vector>

namespace pm::test {

// A local time as the host's clock gives it back.
std::time_t local_time(int year, int month, int day, int hour, int minute, int second = 0);

// The names of a host directory in the host's own order, without . and ..
std::vector<std::string> host_order(const std::string& dir);
// The same names in the order the platform's file system keeps them: ASCII
// letters without regard to case, then by bytes.
std::vector<std::string> name_order(const std::string& dir);

}  // namespace pm::test
