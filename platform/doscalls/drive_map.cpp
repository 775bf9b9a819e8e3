/*
 * Turns the drive map text into one host directory per drive letter and answers which drives
 * exist, which is current and which descriptor stands for a drive's root. The map loads lazily:
 * ensure_loaded() or set() must come before the queries, since until then no drive counts as
 * mapped. The parser fills a table of its own and copies it out at the end, so a refused value
 * leaves the caller's table as it was.
 */
#include "doscalls/drive_map.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

namespace pm {

namespace {

// A text from the value, quoted, shown only as printable ASCII (anything
// else as \xNN) and cut after about 40 characters, so that the message stays
// one short line.
std::string quoted(std::string_view s) {
    // The opening quote counts towards out.size(), so 40 plain characters fit; an escape adds four
    // at once and may run a little over.
    constexpr std::size_t kShown = 40;
    std::string out = "\"";
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (out.size() > kShown) {
            out += "\"...";
            return out;
        }
        // Unsigned, or a byte such as 0xE9 could go to snprintf as a negative int and print as
        // FFFFFFE9, cut short by buf.
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        }
    }
    return out + "\"";
}

}  // namespace

DriveRoots default_drive_roots() {
    DriveRoots r{};
    r[2] = "/";
    return r;
}

std::optional<std::string> parse_drive_map(std::string_view text, DriveRoots& out) {
    DriveRoots roots{};
    if (text.empty())
        return std::string("empty value");
    std::size_t pos = 0;
    int entries = 0;
    while (true) {
        // Blanks may stand before a letter ("C=/a; D=/b"); after the last
        // entry a semicolon may end the value.
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
            ++pos;
        const std::size_t end = text.find(';', pos);
        const std::string_view item =
            text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        // "C=/a;" ends here with pos at the text's size, while "C=/a;;" finds another semicolon
        // and is refused as an empty entry at offset 5.
        if (item.empty() && end == std::string_view::npos && entries > 0)
            break;
        if (item.empty())
            return "empty entry at offset " + std::to_string(pos);
        if (item.size() < 2 || item[1] != '=')
            return "stray text " + quoted(item);
        const unsigned char c = static_cast<unsigned char>(item[0]);
        int drive = -1;
        if (c >= 'A' && c <= 'Z')
            drive = c - 'A';
        if (c >= 'a' && c <= 'z')
            drive = c - 'a';
        if (drive < 0)
            return "drive letter " + quoted(item.substr(0, 1)) + " is not A to Z";
        const char letter = static_cast<char>('A' + drive);
        const std::string_view path = item.substr(2);
        if (path.empty())
            return std::string("empty path for drive ") + letter;
        if (path[0] != '/') {
            return std::string("relative path ") + quoted(path) + " for drive " + letter;
        }
        // A host path ends at a NUL: what follows would be lost unseen.
        if (path.find('\0') != std::string_view::npos)
            return std::string("NUL byte in the path for drive ") + letter;
        // Empty paths were refused above, so a filled slot means the letter was seen before;
        // "C=/a;c=/b" is refused too, both letters giving index 2.
        if (!roots[drive].empty())
            return std::string("drive ") + letter + " given twice";
        roots[drive] = std::string(path);
        ++entries;
        if (end == std::string_view::npos)
            break;
        pos = end + 1;
    }
    out = roots;
    return std::nullopt;
}

void DriveMap::ensure_loaded() {
    if (loaded_)
        return;
    const char* value = std::getenv("OS2_DRIVES");
    DriveRoots roots = default_drive_roots();
    // A returned text means a fault, and roots then still holds the default C:, so it has to be
    // cleared. A variable set to nothing is such a fault, unlike an unset one.
    if (value && parse_drive_map(value, roots))
        roots = DriveRoots{};
    set(roots);
}

void DriveMap::set(const DriveRoots& roots) {
    roots_ = roots;
    // The kept descriptors belong to the old paths; root_fd() without follow would go on answering
    // them.
    for (auto& fd : fds_)
        fd.reset();
    loaded_ = true;
}

int DriveMap::current() const {
    for (int d = 0; d < kDriveCount; ++d) {
        if (mapped(d))
            return d;
    }
    return -1;
}

// Bit 0 is A:, so C: and D: mapped give 4 + 8 = 12.
ULONG DriveMap::bits() const {
    ULONG b = 0;
    for (int d = 0; d < kDriveCount; ++d) {
        if (mapped(d))
            b |= ULONG{1} << d;
    }
    return b;
}

int DriveMap::root_fd(int drive, bool follow) {
    if (!mapped(drive))
        return -1;
    UniqueFd& fd = fds_[drive];
    if (fd.valid() && !follow)
        return fd.get();
    if (fd.valid()) {
        // Still the drive's while the path names this very directory, and it
        // has not been removed.
        struct stat named, kept;
        // A failure of either stat counts as a change: the path is then opened anew, and -1 comes
        // back if that fails too.
        if (::stat(roots_[drive].c_str(), &named) == 0 && ::fstat(fd.get(), &kept) == 0 &&
            named.st_dev == kept.st_dev && named.st_ino == kept.st_ino && kept.st_nlink > 0) {
            return fd.get();
        }
        fd.reset();
    }
    fd.reset(::open(roots_[drive].c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd.get();
}

}  // namespace pm

using namespace pm;

extern "C" {

// Drives count from 1 here: with only C: mapped the answers are 3 and 4, and with an empty map
// both are 0.
USHORT APIENTRY DosQCurDisk(PUSHORT pusDisk, PULONG pulLogicalDrives) {
    if (!pusDisk || !pulLogicalDrives)
        return ERROR_INVALID_PARAMETER;
    DriveMap& map = svc<DriveMap>();
    map.ensure_loaded();
    *pusDisk = static_cast<USHORT>(map.current() + 1);
    *pulLogicalDrives = map.bits();
    return NO_ERROR;
}

}  // extern "C"
