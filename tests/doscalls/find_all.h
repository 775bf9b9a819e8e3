// Every entry of an enumeration, for the kernel's tests.
#pragma once

#include <string>
#include <vector>

#include <os2.h>

namespace dos_test {

// One entry as an enumeration gave it.
struct Found {
    std::string name;
    USHORT attrs;
    bool operator==(const Found&) const = default;
};

// Every entry of an enumeration of spec under filter, in order; rc is the
// first answer of DosFindFirst.
std::vector<Found> find_all(const std::string& spec, USHORT filter, USHORT* rc = nullptr);

}  // namespace dos_test
