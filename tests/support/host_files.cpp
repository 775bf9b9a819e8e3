/*
 * Gives tests the host's side of a comparison: local times, and directory names read straight from
 * the host, either unsorted or sorted.
 */
#include "support/host_files.h"

#include <dirent.h>

#include <algorithm>
#include <cstring>

namespace pm::test {

std::time_t local_time(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // A negative value lets mktime work out whether daylight saving time applies on that date.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

std::vector<std::string> host_order(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return names;
    while (const dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.emplace_back(e->d_name);
    }
    ::closedir(d);
    return names;
}

std::vector<std::string> name_order(const std::string& dir) {
    std::vector<std::string> names = host_order(dir);
    const auto folded = [](std::string s) {
        for (char& c : s)
            c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        return s;
    };
    // Names equal but for case fall back to byte order, so the result never depends on the host's:
    // "README" comes before "Readme". Folding to lower case also puts '_' before the letters.
    std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
        const std::string fa = folded(a), fb = folded(b);
        return fa != fb ? fa < fb : a < b;
    });
    return names;
}

}  // namespace pm::test
