// libFuzzer target: the OS2_DRIVES parser on arbitrary text. A value it
// refuses gets one line of printable ASCII naming the fault, and the map it
// was given stays as it was; a value it takes maps at least one drive, each
// to an absolute path that holds no ';' and no NUL, and the same map written
// out again reads back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "doscalls/drive_map.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    pm::DriveRoots roots;
    for (int d = 0; d < 26; ++d)
        roots[d] = "/before/" + std::to_string(d);
    const pm::DriveRoots before = roots;

    if (const auto fault = pm::parse_drive_map(text, roots)) {
        if (roots != before || fault->empty() || fault->size() > 160)
            __builtin_trap();
        for (unsigned char c : *fault) {
            if (c < 0x20 || c >= 0x7F)
                __builtin_trap();
        }
        return 0;
    }
    std::string again_text;
    for (int d = 0; d < 26; ++d) {
        const std::string& path = roots[d];
        if (path.empty())
            continue;
        if (path[0] != '/' || path.find(';') != std::string::npos ||
            path.find('\0') != std::string::npos)
            __builtin_trap();
        if (!again_text.empty())
            again_text += ';';
        again_text += static_cast<char>('A' + d);
        again_text += '=';
        again_text += path;
    }
    if (again_text.empty())
        __builtin_trap();
    pm::DriveRoots again{};
    if (pm::parse_drive_map(again_text, again) || again != roots)
        __builtin_trap();
    return 0;
}
