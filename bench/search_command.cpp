// The whole Search command, headless, over the generated benchmark tree,
// timed side by side with GNU find producing the same listing (each match's
// directory, name, size, date and time; hidden entries, read-only
// directories and links left out as the search leaves them out).
//
//   bench_search [--tree=DIR] [--reps=N] [--refresh-cost | --stop-latency] [PATTERN...]
//   bench_search --peers [--tree=DIR] [--reps=N] [--cold-reps=N] [--warm-only]
//                [--settings=0,1,2,4,default] [--before=BINARY]
//                [--no-network | --network-only] [--floors] [PATTERN...]
//   bench_search --first-line [--tree=DIR] [--reps=N] [--program=BINARY] [PATTERN]
//   bench_search --stat-walk=N [--tree=DIR]
//
// For each pattern: both listings are compared once, then each side runs
// N times in turn (warm cache) and the medians and their ratio are printed.
// Peak memory is that of a fresh process of this program that does one
// search (--child), next to find's.
//
// The default patterns: "*.EXE" and "*.TXT", which in the generated tree
// match so many files that the lines outgrow a result list (the search stops
// at the list's limit, so its listing is not find's); "A*.EXE", a few
// matches; "*.COM", some 12,000 matches that still fit the list.
//
// With --peers it times instead the whole Search as a fresh process (one
// --child run) against GNU find, bfs and fd, warm and then cold (caches
// dropped before every run, as root), once for each read-ahead setting
// (TROVIK_READAHEAD); default patterns "A*.EXE", "ZZZ*.Q" and "*.COM".
// --before adds another build of this program (an earlier one, say) as a
// contestant, run with --child in the same way. Then, unless --no-network,
// the network mount: a small tree behind a FUSE pass-through that caches
// nothing (bindfs), the Search with the default settings and read-ahead off
// beside find, bfs and fd, warm; it skips itself, saying why, where bindfs
// or FUSE is missing. --network-only runs that alone. --floors adds the
// floor walkers (stat_walk.h: read each directory, stat every entry, with 1
// and with 16 threads; run as --stat-walk=N) as contestants.
//
// With --refresh-cost it times instead what the paced screen refresh adds to
// a search: each pattern runs N times with the normal pacing (the headless
// display composes and keeps every frame presented) and N times with the
// refresh interval so long that no refresh happens, in turn. Printed: the
// medians and their difference, and the time spent inside the refreshes with
// its share of the paced search.
//
// With --first-line it times how soon the first result line shows in a
// terminal: the real program (this build's, or --program) runs in a
// pseudo-terminal over the tree, the pattern (default "*.COM") is typed, and
// the time from the Enter byte to the first result line's name in the
// program's output is taken, in fresh processes, warm cache (see
// pty_first_line.h). The name is the one a headless search of the same
// pattern puts on its first file line.
//
// With --stop-latency it times how soon a stop key ends a search: Esc is
// handed to the search as input typed while it is busy, at points spread
// over its run at random (a fixed seed), and the time from then to the
// search's return is taken (a terminal adds its wait for the rest of an
// escape sequence to a lone Esc, 40 ms; Ctrl+C comes at once). Printed: the
// median and the longest.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <os2.h>

#include "core/platform.h"
#include "doscalls/drive_map.h"
#include "nls/country.h"
#include "pmwin/menus/msgbox_log.h"
#include "pmwin/wm/window.h"
#include "screen/headless_display.h"
#include "screen/screen.h"
#include "search/search.h"
#include "child_process.h"
#include "peers.h"
#include "stat_walk.h"
#include "pty_first_line.h"
#include "tree_generator.h"
#include "trovik.h"

namespace {

using bench::run_child;

// ---- The program's side: a dialog with the controls the search uses ------

extern "C" MRESULT EXPENTRY BenchDlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_COMMAND)
        return MRFROMSHORT(0);
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

struct Dialog {
    HAB hab = NULLHANDLE;
    HMQ hmq = NULLHANDLE;
    HWND dlg = NULLHANDLE;
    HWND files = NULLHANDLE;
};

Dialog make_dialog(const std::string& tree, const char* pattern) {
    Dialog d;
    pm::DriveRoots roots{};
    roots[2] = tree;
    pm::svc<pm::DriveMap>().set(roots);
    pm::svc<pm::Screen>().set_display(std::make_unique<pm::HeadlessDisplay>());
    // The C locale's settings, as GNU find is asked to print them.
    COUNTRYINFO ci;
    std::memset(&ci, 0, sizeof ci);
    ci.fsDateFmt = 0;
    ci.szDateSeparator[0] = '/';
    ci.szTimeSeparator[0] = ':';
    ci.fsTimeFmt = 1;
    pm::svc<pm::Country>().set_override(ci);

    d.hab = WinInitialize(0);
    d.hmq = WinCreateMsgQueue(d.hab, 0);
    WinRegisterClass(d.hab, "BenchDlg", BenchDlgProc, 0, 0);
    d.dlg = WinCreateWindow(HWND_DESKTOP, "BenchDlg", "Trovik", WS_VISIBLE, 0, 0, 560, 320,
                            NULLHANDLE, HWND_TOP, IDD_MAIN, nullptr, nullptr);
    WinCreateWindow(d.dlg, WC_ENTRYFIELD, pattern, WS_VISIBLE, 8, 280, 300, 16, d.dlg, HWND_TOP,
                    IDC_PATTERN, nullptr, nullptr);
    const HWND drives = WinCreateWindow(d.dlg, WC_LISTBOX, "", WS_VISIBLE | LS_MULTIPLESEL, 460, 8,
                                        80, 120, d.dlg, HWND_TOP, IDC_DRIVES, nullptr, nullptr);
    d.files = WinCreateWindow(d.dlg, WC_LISTBOX, "", WS_VISIBLE, 8, 8, 440, 260, d.dlg, HWND_TOP,
                              IDC_FILES, nullptr, nullptr);
    WinCreateWindow(d.dlg, WC_BUTTON, "Run", WS_VISIBLE | WS_DISABLED, 460, 250, 80, 16, d.dlg,
                    HWND_TOP, IDC_RUN, nullptr, nullptr);
    WinSendMsg(drives, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("[-C-]"));
    WinSendMsg(drives, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
    return d;
}

void set_pattern(const Dialog& d, const char* pattern) {
    WinSetDlgItemText(d.dlg, IDC_PATTERN, pattern);
}

long list_count(const Dialog& d) {
    return static_cast<long>(LONGFROMMR(WinSendMsg(d.files, LM_QUERYITEMCOUNT, MPVOID, MPVOID)));
}

// The result list as "directory|name|size|mm/dd/yy|HH:MM" lines, the
// directory as a host path.
std::vector<std::string> listing_of(const Dialog& d, const std::string& tree) {
    std::vector<std::string> out;
    std::string dir;
    const long n = list_count(d);
    for (long i = 0; i < n; ++i) {
        char line[CCHMAXLINE];
        line[0] = '\0';
        WinSendMsg(d.files, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof line), MPFROMP(line));
        if (line[0] != ' ') {
            dir = tree + (line + 2);
            std::replace(dir.begin(), dir.end(), '\\', '/');
            continue;
        }
        char name[CCHMAXLINE];
        if (!ResultLineName(line, name, sizeof name)) {
            out.push_back("unreadable line");
            continue;
        }
        // The three fields after the name: size, date, time.
        std::string rest(line + 2 + std::strlen(name));
        char size[32], date[32], time[32];
        if (std::sscanf(rest.c_str(), "%31s %31s %31s", size, date, time) != 3) {
            out.push_back("unreadable line");
            continue;
        }
        std::string day = date;
        if (day.size() == 7)
            day = "0" + day;  // the pad blank of a one-digit month
        out.push_back(dir + "|" + name + "|" + size + "|" + day + "|" + time);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// ---- GNU find ------------------------------------------------------------

using bench::find_args;

std::vector<std::string> find_listing(const std::string& tree, const char* pattern) {
    std::string text;
    std::vector<std::string> out;
    if (run_child(find_args(tree, pattern), &text, nullptr) != 0)
        return out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t nl = text.find('\n', at);
        out.push_back(text.substr(at, nl - at));
        at = nl == std::string::npos ? text.size() : nl + 1;
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Peak resident memory of this process's own image (VmHWM), in kilobytes.
long peak_kb_of_self() {
    FILE* f = std::fopen("/proc/self/status", "r");
    long kb = 0;
    if (!f)
        return 0;
    char line[256];
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1)
            break;
    std::fclose(f);
    return kb;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double ms_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// The search's time with the normal refresh pacing against none, for each
// pattern, in alternating runs so that drift in the machine's load falls on
// both sides alike. The paced runs also time the refreshes themselves, which
// gives their share without the noise between two runs.
int refresh_cost(const std::string& tree, const std::vector<const char*>& patterns, int reps) {
    Dialog d = make_dialog(tree, patterns[0]);
    pm::Screen& screen = pm::svc<pm::Screen>();
    auto& display = static_cast<pm::HeadlessDisplay&>(screen.display());
    double refresh_ms = 0;
    screen.set_refresh([&refresh_ms] {
        const auto t0 = std::chrono::steady_clock::now();
        pm::compose_and_present();
        refresh_ms += ms_since(t0);
    });
    constexpr std::uint64_t kPacedMs = pm::Screen::kRefreshIntervalMs;
    constexpr std::uint64_t kNeverMs = UINT64_MAX / 2;
    std::printf("\n%-8s %7s  %9s %9s %8s  %9s %10s %8s\n", "pattern", "lines", "paced ms", "off ms",
                "differ", "presents", "refresh ms", "share");
    for (const char* p : patterns) {
        set_pattern(d, p);
        SearchCommand(d.dlg);  // warm
        std::vector<double> t_paced, t_off, share;
        int presents = 0;
        double in_refresh = 0;
        for (int r = 0; r < reps; ++r) {
            screen.set_refresh_interval_ms(kPacedMs);
            const int before = display.presents();
            refresh_ms = 0;
            auto t0 = std::chrono::steady_clock::now();
            SearchCommand(d.dlg);
            t_paced.push_back(ms_since(t0));
            presents += display.presents() - before;
            in_refresh += refresh_ms;
            share.push_back(100.0 * refresh_ms / t_paced.back());
            screen.set_refresh_interval_ms(kNeverMs);
            t0 = std::chrono::steady_clock::now();
            SearchCommand(d.dlg);
            t_off.push_back(ms_since(t0));
        }
        const double mp = median(t_paced), mo = median(t_off);
        std::printf("%-8s %7ld  %9.1f %9.1f %7.2f%%  %9.1f %10.2f %7.3f%%\n", p, list_count(d), mp,
                    mo, mo > 0 ? 100.0 * (mp - mo) / mo : 0.0, static_cast<double>(presents) / reps,
                    in_refresh / reps, median(share));
    }
    screen.set_refresh_interval_ms(kPacedMs);
    screen.set_refresh([] { pm::compose_and_present(); });
    std::printf(
        "\nmedians of %d warm runs each; differ: paced against off; presents and "
        "refresh ms: per paced search; share: refresh time in the paced search; "
        "target: refresh < 5%% of the search\n",
        reps);
    return 0;
}

// A display that has Esc typed while the program is busy, once `at` has come.
class StopKeyDisplay final : public pm::HeadlessDisplay {
  public:
    std::optional<pm::InputEvent> poll_input() override {
        if (!armed || std::chrono::steady_clock::now() < at)
            return std::nullopt;
        armed = false;
        return pm::KeyEvent{0, VK_ESC, 0};
    }
    std::chrono::steady_clock::time_point at;
    bool armed = false;
};

int stop_latency(const std::string& tree, const std::vector<const char*>& patterns, int reps) {
    Dialog d = make_dialog(tree, patterns[0]);
    auto owned = std::make_unique<StopKeyDisplay>();
    StopKeyDisplay& display = *owned;
    pm::svc<pm::Screen>().set_display(std::move(owned));
    std::printf("\n%-8s %9s %7s  %11s %11s %9s\n", "pattern", "whole ms", "stops", "median ms",
                "longest ms", "lines");
    for (const char* p : patterns) {
        set_pattern(d, p);
        auto t0 = std::chrono::steady_clock::now();
        SearchCommand(d.dlg);  // warm, and the whole search's time
        const double whole = ms_since(t0);
        std::vector<double> latency;
        long lines = 0;
        std::mt19937 random(7);
        std::uniform_real_distribution<double> share(0.05, 0.95);
        for (int r = 0; r < reps; ++r) {
            for (int k = 1; k <= 9; ++k) {
                // The key somewhere in the search, never in step with its pacing.
                t0 = std::chrono::steady_clock::now();
                display.at =
                    t0 + std::chrono::microseconds(static_cast<long>(whole * 1000 * share(random)));
                display.armed = true;
                SearchCommand(d.dlg);
                const auto end = std::chrono::steady_clock::now();
                if (display.armed) {
                    display.armed = false;  // it ended first
                    continue;
                }
                latency.push_back(
                    std::chrono::duration<double, std::milli>(end - display.at).count());
                lines += list_count(d);
            }
        }
        std::sort(latency.begin(), latency.end());
        const std::size_t n = latency.size();
        std::printf("%-8s %9.1f %7zu  %11.2f %11.2f %9ld\n", p, whole, n, n ? median(latency) : 0.0,
                    n ? latency.back() : 0.0, n ? lines / static_cast<long>(n) : 0L);
    }
    std::printf(
        "\nEsc typed 9 times in each of %d runs, 5%%..95%% into the search; the time from the key "
        "to the "
        "search's end, warm cache; target: the stop reaches the walk within 100 ms\n",
        reps);
    return 0;
}

}  // namespace

constexpr const char* kUsage =
    "usage: bench_search [--tree=DIR] [--reps=N] [--refresh-cost | --stop-latency] [PATTERN...]\n"
    "       bench_search --peers [--tree=DIR] [--reps=N] [--cold-reps=N] [--warm-only]\n"
    "                    [--settings=0,1,2,4,default] [--before=BINARY]\n"
    "                    [--no-network | --network-only] [--floors] [PATTERN...]\n"
    "       bench_search --first-line [--tree=DIR] [--reps=N] [--program=BINARY] [PATTERN]\n"
    "       bench_search --stat-walk=N [--tree=DIR]\n"
    "(bench/README.md tells what each measures)\n";

int main(int argc, char** argv) {
    if (argc > 2 && std::strcmp(argv[1], "--peak") == 0) {
        // A small process between this program and the one measured, so
        // that the peak reported for it is its own and not this program's.
        long kb = 0;
        run_child(std::vector<std::string>(argv + 2, argv + argc), nullptr, &kb);
        std::printf("%ld\n", kb);
        return 0;
    }
    std::string tree = TROVIK_BENCH_TREE;
    int reps = 7;
    const char* child = nullptr;
    int stat_walk_threads = 0;
    bool cost = false;
    bool latency = false;
    bool peers = false;
    bool first_line = false;
    std::string program = TROVIK_PROGRAM;
    bench::PeersOptions po;
    std::vector<const char*> patterns;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--tree=", 7) == 0)
            tree = argv[i] + 7;
        else if (std::strncmp(argv[i], "--reps=", 7) == 0)
            reps = std::max(1, std::atoi(argv[i] + 7));
        else if (std::strncmp(argv[i], "--child=", 8) == 0)
            child = argv[i] + 8;
        else if (std::strncmp(argv[i], "--stat-walk=", 12) == 0)
            stat_walk_threads = std::max(1, std::atoi(argv[i] + 12));
        else if (std::strcmp(argv[i], "--floors") == 0)
            po.floors = true;
        else if (std::strcmp(argv[i], "--refresh-cost") == 0)
            cost = true;
        else if (std::strcmp(argv[i], "--stop-latency") == 0)
            latency = true;
        else if (std::strcmp(argv[i], "--peers") == 0)
            peers = true;
        else if (std::strcmp(argv[i], "--first-line") == 0)
            first_line = true;
        else if (std::strncmp(argv[i], "--program=", 10) == 0)
            program = argv[i] + 10;
        else if (std::strncmp(argv[i], "--cold-reps=", 12) == 0)
            po.cold_reps = std::max(1, std::atoi(argv[i] + 12));
        else if (std::strcmp(argv[i], "--warm-only") == 0)
            po.cold = false;
        else if (std::strcmp(argv[i], "--no-network") == 0)
            po.network = false;
        else if (std::strcmp(argv[i], "--network-only") == 0)
            po.local = false;
        else if (std::strncmp(argv[i], "--before=", 9) == 0)
            po.before = argv[i] + 9;
        else if (std::strncmp(argv[i], "--settings=", 11) == 0) {
            po.settings.clear();
            std::string list = argv[i] + 11;
            for (std::size_t at = 0; at <= list.size();) {
                const std::size_t comma = std::min(list.find(',', at), list.size());
                if (comma > at)
                    po.settings.push_back(list.substr(at, comma - at));
                at = comma + 1;
            }
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (std::strncmp(argv[i], "--", 2) == 0) {
            std::fprintf(stderr, "bench_search: unknown option %s\n%s", argv[i], kUsage);
            return 2;
        } else
            patterns.push_back(argv[i]);
    }
    const bool reps_given = std::any_of(
        argv + 1, argv + argc, [](const char* a) { return std::strncmp(a, "--reps=", 7) == 0; });
    if (patterns.empty() && !peers && !first_line)
        patterns = {"*.EXE", "A*.EXE", "*.COM", "*.TXT"};

    if (first_line) {
        bench::FirstLineOptions fo;
        fo.program = program;
        fo.tree = tree;
        fo.pattern = patterns.empty() ? "*.COM" : patterns[0];
        if (reps_given)
            fo.reps = reps;
        if (const char* r = std::getenv("TROVIK_READAHEAD"))
            fo.readahead = r;
        bench::ensure_tree(tree);
        Dialog d = make_dialog(tree, fo.pattern.c_str());
        SearchCommand(d.dlg);
        const long n = list_count(d);
        for (long i = 0; i < n && fo.first_name.empty(); ++i) {
            char line[CCHMAXLINE];
            line[0] = '\0';
            WinSendMsg(d.files, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof line), MPFROMP(line));
            char name[CCHMAXLINE];
            if (line[0] == ' ' && ResultLineName(line, name, sizeof name))
                fo.first_name = name;
        }
        if (fo.first_name.empty()) {
            std::fprintf(stderr, "%s finds nothing in %s\n", fo.pattern.c_str(), tree.c_str());
            return 1;
        }
        return bench::first_line_latency(fo);
    }

    if (stat_walk_threads > 0) {
        // The floor walker, run by --floors as a contestant.
        return bench::stat_walk(tree, stat_walk_threads) > 0 ? 0 : 1;
    }

    if (child) {
        // One search in a fresh process; answers its peak resident memory.
        Dialog d = make_dialog(tree, child);
        SearchCommand(d.dlg);
        std::printf("%ld\n", peak_kb_of_self());
        return 0;
    }

    const bench::TreeStats s = bench::ensure_tree(tree);
    std::printf("tree %s: %ld directories, %ld files, %ld links, %ld hidden, %ld read-only\n",
                tree.c_str(), s.directories, s.files, s.links, s.hidden, s.read_only_dirs);
    if (cost)
        return refresh_cost(tree, patterns, reps);
    if (latency)
        return stop_latency(tree, patterns, reps);

    char self[4096];
    const ssize_t self_len = ::readlink("/proc/self/exe", self, sizeof self - 1);
    self[self_len > 0 ? self_len : 0] = '\0';
    if (peers) {
        po.tree = tree;
        po.small_tree = TROVIK_BENCH_SMALL_TREE;
        po.self = self;
        if (reps_given)
            po.warm_reps = reps;
        if (!patterns.empty())
            po.patterns.assign(patterns.begin(), patterns.end());
        return bench::run_peers(po);
    }
    {
        // What the measuring process itself holds: a floor under find's peak.
        std::string out;
        run_child({self, "--peak", "true"}, &out, nullptr);
        std::printf("peak of a process that does nothing, measured the same way: %.1f MB\n",
                    std::atol(out.c_str()) / 1024.0);
    }

    Dialog d = make_dialog(tree, patterns[0]);
    std::printf("\n%-8s %7s %7s %6s  %9s %9s %6s  %9s %9s\n", "pattern", "lines", "matches", "same",
                "search ms", "find ms", "ratio", "search MB", "find MB");
    for (const char* p : patterns) {
        set_pattern(d, p);
        pm::svc<pm::MessageBoxLog>().shown.clear();
        SearchCommand(d.dlg);
        const long lines = list_count(d);
        const std::vector<std::string> ours = listing_of(d, tree);
        const std::vector<std::string> theirs = find_listing(tree, p);
        const bool same = ours == theirs;
        if (!same) {
            std::size_t i = 0;
            while (i < ours.size() && i < theirs.size() && ours[i] == theirs[i])
                ++i;
            std::fprintf(stderr, "%s: listings differ (%zu vs %zu lines), first at %zu\n", p,
                         ours.size(), theirs.size(), i);
        }
        for (const pm::MessageBoxRecord& r : pm::svc<pm::MessageBoxLog>().shown)
            std::fprintf(stderr, "%s: the search showed \"%s\"\n", p, r.text.c_str());

        std::vector<double> t_search, t_find;
        run_child(find_args(tree, p), nullptr, nullptr);  // warm
        for (int r = 0; r < reps; ++r) {
            auto t0 = std::chrono::steady_clock::now();
            SearchCommand(d.dlg);
            t_search.push_back(ms_since(t0));
            t0 = std::chrono::steady_clock::now();
            run_child(find_args(tree, p), nullptr, nullptr);
            t_find.push_back(ms_since(t0));
        }

        std::string out;
        run_child({self, "--tree=" + tree, std::string("--child=") + p}, &out, nullptr);
        const long search_kb = std::atol(out.c_str());
        std::vector<std::string> peak = {self, "--peak"};
        for (const std::string& a : find_args(tree, p))
            peak.push_back(a);
        out.clear();
        run_child(peak, &out, nullptr);
        const long find_kb = std::atol(out.c_str());
        const double ms = median(t_search), mf = median(t_find);
        std::printf("%-8s %7ld %7zu %6s  %9.1f %9.1f %6.2f  %9.1f %9.1f\n", p, lines, theirs.size(),
                    same ? "yes" : "NO", ms, mf, mf > 0 ? ms / mf : 0.0, search_kb / 1024.0,
                    find_kb / 1024.0);
    }
    std::printf("\nmedians of %d warm runs each; targets: ratio <= 1.3, search peak < 32 MB\n",
                reps);
    return 0;
}
