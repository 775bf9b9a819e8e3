// libFuzzer target: the whole program on the headless platform, as it runs
// (its entry, the main dialog's and the About box's procedures, the real
// templates and icon), under terminal input decoded by the platform's input
// decoder, changes of the screen's size and steps of the clock, searching a
// small real tree. Nothing may crash or hang, and when the program releases
// everything no window may be left.
//
// An input is two bytes for the screen's first size (columns, rows), then
// the bytes a terminal sends. 0xFF, which UTF-8 text never holds, starts a
// step of the harness instead:
//   0xFF 'R' c r   the terminal becomes c % 200 columns by r % 80 rows
//   0xFF 'T' n     n x 16 ms pass (double clicks, paced refreshes)
// Any other byte after 0xFF is dropped with it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <os2.h>

#include "core/clock.h"
#include "terminal/input_decoder.h"
#include "support/drives.h"
#include "support/headless.h"
#include "support/temp_tree.h"

int TrovikMain(void);

namespace {

// More events than this are not read: long inputs find nothing short ones
// do not, and each event may start a search (a few milliseconds here).
constexpr std::size_t kMaxEvents = 400;

// The tree drive C: shows: files to find and select, a program that cannot
// be started (Run answers with a message box, nothing is ever started), a
// name with escape sequences and one with bytes that are not UTF-8, nested
// directories. D: is one of its directories, E: a missing one. Made once,
// removed when the fuzzer exits.
pm::test::TempTree& tree() {
    static pm::test::TempTree t;
    return t;
}

void make_tree() {
    const char* files[] = {"AUTOEXEC.BAT",         "CONFIG.SYS",      "PROG.EXE",
                           "DOS/COMMAND.COM",      "DOS/EDIT.EXE",    "DOS/UTIL/README.TXT",
                           "DOS/UTIL/\x1b[2J.TXT", "caf\xc3\xa9.TXT", "bad\xff.TXT"};
    for (const char* f : files)
        tree().add(f, "not a program\n");
    for (int i = 0; i < 15; ++i)
        tree().add("DOS/F" + std::to_string(i) + ".TXT", std::to_string(i));
}

void map_drives() {
    pm::test::map_drives({{'C', tree().path()}, {'D', tree().at("DOS")}, {'E', tree().at("none")}});
}

// Turns the input into the headless display's script.
class Scripter {
  public:
    explicit Scripter(pm::test::Headless& ui) : ui_(ui) {}

    void bytes(std::string_view b) {
        decoder_.feed(b);
        drain(false);
    }
    // A harness step comes between whole events: what is pending is settled.
    void settle() { drain(true); }
    void resize(int cols, int rows) {
        settle();
        if (room())
            ui_.resize(cols, rows);
    }
    void advance(std::uint64_t ms) {
        settle();
        if (room())
            ui_.then([ms] { pm::svc<pm::Clock>().advance(ms); });
    }

  private:
    bool room() { return ++events_ <= kMaxEvents; }
    void drain(bool timed_out) {
        while (auto ev = decoder_.next(timed_out)) {
            // The end of the input is the script's own end.
            if (std::holds_alternative<pm::EndOfInput>(*ev) || !room())
                continue;
            ui_.display().push(*ev);
        }
    }
    pm::test::Headless& ui_;
    pm::InputDecoder decoder_;
    std::size_t events_ = 0;
};

}  // namespace

// The program releases everything before it ends: no window may be left
// when it gives up the anchor block.
extern "C" BOOL APIENTRY __real_WinTerminate(HAB hab);
extern "C" BOOL APIENTRY __wrap_WinTerminate(HAB hab) {
    if (WinQueryWindow(HWND_DESKTOP, QW_TOP, FALSE) != NULLHANDLE ||
        WinQueryWindow(HWND_OBJECT, QW_TOP, FALSE) != NULLHANDLE) {
        __builtin_trap();
    }
    return __real_WinTerminate(hab);
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    make_tree();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    pm::test::Headless ui({data[0] % 200, data[1] % 80});
    map_drives();
    Scripter script(ui);
    std::size_t i = 2, run = 2;
    while (i < size) {
        if (data[i] != 0xFF) {
            ++i;
            continue;
        }
        script.bytes({reinterpret_cast<const char*>(data + run), i - run});
        const std::uint8_t op = i + 1 < size ? data[i + 1] : 0;
        if (op == 'R' && i + 3 < size) {
            script.resize(data[i + 2] % 200, data[i + 3] % 80);
            i += 4;
        } else if (op == 'T' && i + 2 < size) {
            script.advance(std::uint64_t{data[i + 2]} * 16);
            i += 3;
        } else {
            i += 2;
        }
        run = i;
    }
    if (run < size)
        script.bytes({reinterpret_cast<const char*>(data + run), size - run});
    script.settle();
    TrovikMain();
    return 0;
}
