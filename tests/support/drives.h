// The drive letters a test uses, mapped to host directories through the
// platform's drive map, as OS2_DRIVES maps them for the program. Letters not
// named are not mapped.
//
//   pm::test::map_drives({{'C', tree.path()}, {'D', tree.at("DOS")}});
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace pm::test {

void map_drives(const std::vector<std::pair<char, std::string>>& drives);

}  // namespace pm::test
