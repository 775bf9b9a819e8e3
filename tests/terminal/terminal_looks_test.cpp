// The looks of every role on real terminal descriptions: on each installed
// description that can place the cursor, in its colour mode and without
// colour, the roles a user must tell apart look different, as far as the
// terminal's attributes allow.
#include <curses.h>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <term.h>
#include <unistd.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "terminal/terminal_caps.h"
#include "terminal/terminal_style.h"

namespace pm {
namespace {

// The names of the installed descriptions (the library's search path).
std::vector<std::string> installed_descriptions() {
    std::set<std::string> names;
    for (const char* root : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) {
        DIR* top = ::opendir(root);
        if (top == nullptr)
            continue;
        while (const dirent* sub = ::readdir(top)) {
            if (sub->d_name[0] == '.')
                continue;
            const std::string dir = std::string(root) + "/" + sub->d_name;
            DIR* d = ::opendir(dir.c_str());
            if (d == nullptr)
                continue;
            while (const dirent* e = ::readdir(d)) {
                if (e->d_name[0] != '.')
                    names.insert(e->d_name);
            }
            ::closedir(d);
        }
        ::closedir(top);
    }
    return {names.begin(), names.end()};
}

struct Description {
    bool places_cursor = false;
    int colors = -1;
    int pairs = -1;
    std::uint8_t mono_attrs = 0;
    std::uint8_t colour_attrs = 0;
};

std::string string_cap(const char* cap) {
    const char* s = ::tigetstr(const_cast<char*>(cap));
    return s != nullptr && s != reinterpret_cast<char*>(-1) ? s : "";
}

std::optional<Description> read(const std::string& name, int fd) {
    int err = 0;
    if (::setupterm(const_cast<char*>(name.c_str()), fd, &err) != OK) {
        // The library may keep what it read of a description it refused.
        if (cur_term != nullptr)
            ::del_curterm(cur_term);
        return std::nullopt;
    }
    Description d;
    d.places_cursor = !string_cap("cup").empty();
    d.colors = ::tigetnum(const_cast<char*>("colors"));
    d.pairs = ::tigetnum(const_cast<char*>("pairs"));
    const int ncv = ::tigetnum(const_cast<char*>("ncv"));
    d.mono_attrs = shown_attributes(string_cap, ncv, false);
    d.colour_attrs = shown_attributes(string_cap, ncv, true);
    ::del_curterm(cur_term);
    return d;
}

int bits(std::uint8_t v) {
    return __builtin_popcount(v);
}

TEST(TerminalLooks, EveryDescriptionTellsTheRolesApart) {
    const int fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    int checked = 0;
    for (const std::string& name : installed_descriptions()) {
        const std::optional<Description> d = read(name, fd);
        if (!d || !d->places_cursor)
            continue;
        const ColorMode colour = pick_color_mode(d->colors, d->pairs, nullptr);
        std::vector<TerminalLooks> modes = {{ColorMode::Mono, d->mono_attrs}};
        if (colour != ColorMode::Mono)
            modes.push_back({colour, d->colour_attrs});
        for (const TerminalLooks& looks : modes) {
            // With one attribute or none a terminal has two looks at most,
            // too few for the states of a button: such descriptions (old
            // terminals with standout or reverse alone) are left out.
            if (looks.mode == ColorMode::Mono && bits(looks.attrs) < 2)
                continue;
            const Palette palette(looks);
            for (const RolePair& p : kMustDiffer) {
                EXPECT_NE(palette.role(p.a), palette.role(p.b))
                    << name << " mode " << static_cast<int>(looks.mode) << " attrs "
                    << static_cast<int>(looks.attrs) << ": roles " << static_cast<int>(p.a)
                    << " and " << static_cast<int>(p.b);
            }
            ++checked;
        }
    }
    ::close(fd);
    // The descriptions this suite relies on are installed (scripts/ensure-deps).
    EXPECT_GT(checked, 1000);
}

}  // namespace
}  // namespace pm
