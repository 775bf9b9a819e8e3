// The directory walk of a search, timed side by side with GNU find over the
// same generated tree, for the patterns "*.EXE" and "*". The walk does what
// the search does per directory: the pattern with the plain filter, each
// entry's date and time laid out by the country settings into a result
// line; then "*.*" with the directory filter, entering every subdirectory
// whose attributes are exactly FILE_DIRECTORY and whose name does not begin
// with a dot. find prints the same facts of each match to /dev/null.
//
//   bench_dos [--tree=DIR] [benchmark flags]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <os2.h>

#include "doscalls/drive_map.h"
#include "child_process.h"
#include "tree_generator.h"

namespace {

struct Counts {
    long lines = 0;
    long dirs = 0;
    unsigned long sum = 0;  // of the facts read, so that none is skipped
};

// The facts find prints, read from the record.
void facts_of(const FILEFINDBUF& f, Counts& c) {
    c.sum += f.cbFile + f.fdateLastWrite + f.ftimeLastWrite + f.cchName;
    ++c.lines;
}

// The result line the search makes of the record.
void line_for(const FILEFINDBUF& f, Counts& c) {
    COUNTRYCODE cc = {0, 0};
    COUNTRYINFO ci;
    USHORT len;
    char date[16], time[16], line[320];
    DosGetCtryInfo(sizeof ci, &cc, &ci, &len);
    std::snprintf(date, sizeof date, "%2u%s%02u%s%02u", (f.fdateLastWrite >> 5) & 0xF,
                  ci.szDateSeparator, f.fdateLastWrite & 0x1F, ci.szDateSeparator,
                  (f.fdateLastWrite >> 9) + 80);
    DosGetCtryInfo(sizeof ci, &cc, &ci, &len);
    std::snprintf(time, sizeof time, "%02u%s%02u", f.ftimeLastWrite >> 11, ci.szTimeSeparator,
                  (f.ftimeLastWrite >> 5) & 0x3F);
    std::snprintf(line, sizeof line, "  %-12s %7lu %s %s", f.achName,
                  static_cast<unsigned long>(f.cbFile), date, time);
    benchmark::DoNotOptimize(line);
    ++c.lines;
}

void walk(const char* dir, const char* spec, bool lines, Counts& c) {
    char path[CCHMAXPATH];
    FILEFINDBUF f;
    HDIR h = HDIR_CREATE;
    USHORT count = 1;
    ++c.dirs;
    if (std::snprintf(path, sizeof path, "%s\\%s", dir, spec) >= static_cast<int>(sizeof path)) {
        return;
    }
    bool header = false;
    USHORT rc = DosFindFirst(path, &h, 0, &f, sizeof f, &count, 0);
    while (rc == NO_ERROR) {
        if (!header) {
            header = true;
            ++c.lines;
        }
        if (lines) {
            line_for(f, c);
        } else {
            facts_of(f, c);
        }
        rc = DosFindNext(h, &f, sizeof f, &count);
    }
    std::snprintf(path, sizeof path, "%s\\*.*", dir);
    h = HDIR_CREATE;
    count = 1;
    rc = DosFindFirst(path, &h, FILE_DIRECTORY, &f, sizeof f, &count, 0);
    while (rc == NO_ERROR) {
        if (f.attrFile == FILE_DIRECTORY && f.achName[0] != '.') {
            char child[CCHMAXPATH];
            if (std::snprintf(child, sizeof child, "%s\\%s", dir, f.achName) <
                static_cast<int>(sizeof child)) {
                walk(child, spec, lines, c);
            }
        }
        rc = DosFindNext(h, &f, sizeof f, &count);
    }
}

Counts walk_tree(const char* spec, bool lines) {
    Counts c;
    walk("C:", spec, lines, c);
    return c;
}

// GNU find printing the same facts of each match; with lines, its output is
// collected and its lines counted, else it goes to /dev/null.
int run_find(const std::string& root, const char* pattern, long* lines) {
    const std::vector<std::string> args = {"find",  root,      "-iname",
                                           pattern, "-printf", "%h %f %s %T@\n"};
    if (!lines)
        return bench::run_child(args);
    std::string out;
    const int rc = bench::run_child(args, &out);
    *lines = static_cast<long>(std::count(out.begin(), out.end(), '\n'));
    return rc;
}

// Keeps the median real time of every benchmark, to print the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
                medians[r.run_name.function_name] = r.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medians;
};

}  // namespace

int main(int argc, char** argv) {
    std::string tree = TROVIK_BENCH_TREE;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--tree=", 7) == 0) {
            tree = argv[i] + 7;
        } else {
            rest.push_back(argv[i]);
        }
    }
    int rest_argc = static_cast<int>(rest.size());
    benchmark::Initialize(&rest_argc, rest.data());

    const bench::TreeStats s = bench::ensure_tree(tree);
    std::printf(
        "tree %s: %ld directories, %ld files (%ld named *.exe), %ld links, %ld hidden, "
        "%ld read-only directories\n",
        tree.c_str(), s.directories, s.files, s.exe_files, s.links, s.hidden, s.read_only_dirs);
    pm::DriveRoots roots{};
    roots[2] = tree;
    pm::svc<pm::DriveMap>().set(roots);

    const char* patterns[] = {"*.EXE", "*"};
    for (const char* p : patterns) {
        // Warm the caches and show what each side finds.
        const Counts c = walk_tree(p, false);
        walk_tree(p, true);
        long find_lines = 0;
        if (run_find(tree, p, &find_lines) != 0) {
            std::fprintf(stderr, "GNU find could not be run\n");
            return 1;
        }
        std::printf("pattern %-6s walk: %ld result lines over %ld directories; find: %ld lines\n",
                    p, c.lines, c.dirs, find_lines);
    }

    // Each walk is timed once per repetition; the median of the repetitions
    // goes into the ratio. "walk" enumerates and reads the facts of every
    // match; "walk+lines" also makes the search's result line of each.
    const auto timed = [](benchmark::internal::Benchmark* b) {
        b->UseRealTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(7)
            ->ReportAggregatesOnly(true);
    };
    for (const char* p : patterns) {
        for (const bool lines : {false, true}) {
            timed(benchmark::RegisterBenchmark(
                (std::string(lines ? "walk+lines/" : "walk/") + p).c_str(),
                [p, lines](benchmark::State& st) {
                    long n = 0;
                    for (auto _ : st)
                        n = walk_tree(p, lines).lines;
                    st.counters["lines"] = static_cast<double>(n);
                }));
        }
        timed(benchmark::RegisterBenchmark((std::string("find/") + p).c_str(),
                                           [p, tree](benchmark::State& st) {
                                               for (auto _ : st)
                                                   run_find(tree, p, nullptr);
                                           }));
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf(
        "\nratios of median wall times to find's (targets for walk: *.EXE <= 1.2, "
        "* <= 0.8)\n");
    for (const char* p : patterns) {
        const auto f = reporter.medians.find(std::string("find/") + p);
        if (f == reporter.medians.end() || f->second <= 0)
            continue;
        std::printf("  %-6s find %7.1f ms", p, f->second);
        for (const char* kind : {"walk/", "walk+lines/"}) {
            const auto w = reporter.medians.find(std::string(kind) + p);
            if (w != reporter.medians.end()) {
                std::printf("   %s %7.1f ms = %.2f", kind, w->second, w->second / f->second);
            }
        }
        std::printf("\n");
    }
    benchmark::Shutdown();
    return 0;
}
