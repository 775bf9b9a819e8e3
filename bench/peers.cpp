/*
 * Times a set of command lines against each other and prints each one's median as a ratio to
 * find's. run_peers builds the list of contestants and hands it to time_table, which for each
 * pattern has aim fill in the command lines and time_run start them in rotating order. The list
 * must begin with find, since the tables take entry 0 as the base and print the rest as columns.
 * Results are kept by contestant name, so names have to be unique within a list. The network case
 * builds a list of its own and sends it through the same table, with the mount point as the tree.
 */
#include "peers.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "child_process.h"
#include "fuse_mount.h"
#include "tree_generator.h"

namespace bench {

// Names beginning with a dot, and directories their owner cannot write, are pruned: -prune is
// true, so the part after the second -o is not evaluated for them and nothing is printed. What
// remains is printed if it is a regular file matching the pattern in either case.
std::vector<std::string> find_args(const std::string& tree, const char* pattern) {
    return {"find", tree,     "(",      "-name",   ".*",
            "-o",   "-type",  "d",      "!",       "-perm",
            "-u=w", ")",      "-prune", "-o",      "-type",
            "f",    "-iname", pattern,  "-printf", "%h|%f|%s|%Tm/%Td/%Ty|%TH:%TM\n"};
}

namespace {

// args stays empty until aim fills it for a pattern. search marks the programs run with --child,
// whose output is read as their peak memory.
struct Contestant {
    std::string name;
    std::vector<std::string> args;
    bool search = false;
    std::string setting;  // TROVIK_READAHEAD for a search; "default" unsets it
};

bool in_path(const char* prog) {
    const char* path = std::getenv("PATH");
    std::string p = path ? path : "/usr/bin:/bin";
    std::size_t at = 0;
    while (at <= p.size()) {
        const std::size_t colon = p.find(':', at);
        // With "/usr/bin:/bin" the first colon is at 8, giving "/usr/bin", and the next round
        // starts at 9. Without a further colon the length is npos, which takes the rest. Empty
        // entries are skipped.
        const std::string dir = p.substr(at, colon == std::string::npos ? colon : colon - at);
        if (!dir.empty() && ::access((dir + "/" + prog).c_str(), X_OK) == 0)
            return true;
        if (colon == std::string::npos)
            break;
        at = colon + 1;
    }
    return false;
}

std::string load_average() {
    FILE* f = std::fopen("/proc/loadavg", "r");
    char buf[64] = "?";
    if (f) {
        if (!std::fgets(buf, sizeof buf, f))
            buf[0] = '\0';
        std::fclose(f);
    }
    // The 1, 5 and 15 minute averages.
    std::string s = buf;
    // Finds the third space: in "0.52 0.58 0.59 1/467 999" cut goes 4, 9, 14, and the first 14
    // characters are kept. After the first round the search starts one past the last space, or it
    // would find the same one again. With fewer spaces, as in "?", the whole text is returned.
    std::size_t cut = 0;
    for (int fields = 0; fields < 3 && cut != std::string::npos; ++fields)
        cut = s.find(' ', cut + (fields ? 1 : 0));
    return cut == std::string::npos ? s : s.substr(0, cut);
}

// Answers false when the file cannot be opened or written, which run_peers uses to find out
// whether cold runs are possible.
bool drop_caches() {
    const int fd = ::open("/proc/sys/vm/drop_caches", O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, "3\n", 2) == 2;
    ::close(fd);
    return ok;
}

// The number of workers the platform takes when the setting is unset.
// The CPUs this process may run on (taskset narrows them).
long usable_cpus() {
    // With 16 CPUs online and an affinity mask of 4 the answer is 4. If the mask cannot be read,
    // the online count stands; the final max keeps the answer at 1 or more even when sysconf fails
    // with -1.
    cpu_set_t set;
    long n = ::sysconf(_SC_NPROCESSORS_ONLN);
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        n = std::min<long>(n, CPU_COUNT(&set));
    return std::max<long>(n, 1);
}

// 4 usable CPUs give 4 workers, 16 give 8. The number is only printed, in the heading and in the
// "dflt" column name; it is not passed to the search.
int default_workers() {
    return static_cast<int>(std::min<long>(usable_cpus(), 8));
}

// The targets of the default settings for the CPUs at hand, as ratios to
// find: {warm, cold}.
std::pair<double, double> default_targets(long cpus) {
    // The largest bracket is tested first, so 6 CPUs fall to the second one: 0.45 warm, 0.35 cold.
    if (cpus >= 8)
        return {0.35, 0.25};
    if (cpus >= 4)
        return {0.45, 0.35};
    return {0.7, 0.6};
}

// Sorts its own copy, so the caller's order stays. An even count takes the upper of the two middle
// values: {1, 2, 3, 4} gives 3.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Wall time of one run, in ms; a search's peak memory (kB) into peak_kb.
double time_run(const Contestant& c, long* peak_kb) {
    // The setting travels in this process's environment, so it is set just before the run and
    // removed after it, lest the next contestant inherit it. An empty setting, as "before" has,
    // counts as the default.
    if (c.search) {
        if (c.setting == "default" || c.setting.empty())
            ::unsetenv("TROVIK_READAHEAD");
        else
            ::setenv("TROVIK_READAHEAD", c.setting.c_str(), 1);
    }
    std::string out;
    const auto t0 = std::chrono::steady_clock::now();
    const int rc = run_child(c.args, c.search ? &out : nullptr, nullptr);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (c.search) {
        ::unsetenv("TROVIK_READAHEAD");
        // Keeps the highest peak over the runs. Output that does not begin with a number reads as
        // 0 and leaves the peak as it was.
        if (peak_kb)
            *peak_kb = std::max(*peak_kb, std::atol(out.c_str()));
    }
    if (rc != 0 && !c.search)
        std::fprintf(stderr, "%s exited with %d\n", c.name.c_str(), rc);
    return ms;
}

// Sets each contestant's command line for pattern p over tree.
void aim(std::vector<Contestant>& peers, const PeersOptions& o, const std::string& tree,
         const std::string& p, const char* fd) {
    for (Contestant& c : peers) {
        if (c.name == "find") {
            c.args = find_args(tree, p.c_str());
        } else if (c.name == "bfs") {
            c.args = find_args(tree, p.c_str());
            c.args[0] = "bfs";
        } else if (c.name == "fd") {
            c.args = {fd, "--glob", "--ignore-case", "--type", "f", "--no-ignore", p, tree};
        } else if (c.name == "before") {
            // Tested ahead of c.search, because "before" is a search too and would otherwise run
            // this build.
            c.args = {o.before, "--tree=" + tree, "--child=" + p};
        } else if (c.search) {
            c.args = {o.self, "--tree=" + tree, "--child=" + p};
        } else if (c.name.rfind("stat", 0) == 0) {
            // The digits after "stat" are the argument: "stat16" gives --stat-walk=16.
            c.args = {o.self, "--tree=" + tree, "--stat-walk=" + c.name.substr(4)};
        }
    }
}

// One table: for each pattern, the contestants in rounds, the medians'
// ratios to find's.
void time_table(std::vector<Contestant>& peers, const PeersOptions& o, const std::string& tree,
                const char* fd, bool is_cold, int reps) {
    std::printf("\n%s cache, medians of %d runs, each a fresh process; ratios to find\n",
                is_cold ? "cold (caches dropped before every run)" : "warm", reps);
    std::printf("%-8s %-16s %8s", "pattern", "load before", "find ms");
    for (std::size_t i = 1; i < peers.size(); ++i)
        std::printf(" %8s", peers[i].name.c_str());
    std::printf("   %-16s  search peak MB\n", "load after");
    for (const std::string& p : o.patterns) {
        // Must come before any run of this pattern, as the command lines still hold the previous
        // one's.
        aim(peers, o, tree, p, fd);
        const std::string before = load_average();
        // One untimed run of each fills the caches. Cold runs need none, since the caches are
        // dropped before each of them.
        if (!is_cold) {
            for (const Contestant& c : peers)
                time_run(c, nullptr);  // warm-up
        }
        std::map<std::string, std::vector<double>> times;
        std::map<std::string, long> peak;
        for (int r = 0; r < reps; ++r) {
            // Each round starts with another contestant, so that drift in
            // the machine's load falls on all alike.
            for (std::size_t k = 0; k < peers.size(); ++k) {
                // With 5 contestants, round 1 runs them in the order 1, 2, 3, 4, 0.
                const Contestant& c = peers[(k + static_cast<std::size_t>(r)) % peers.size()];
                if (is_cold)
                    drop_caches();
                times[c.name].push_back(time_run(c, &peak[c.name]));
            }
        }
        const double find_ms = median(times["find"]);
        std::printf("%-8s %-16s %8.0f", p.c_str(), before.c_str(), find_ms);
        // A find time of 0 prints a ratio of 0.00 instead of dividing by it.
        for (std::size_t i = 1; i < peers.size(); ++i)
            std::printf(" %8.2f", find_ms > 0 ? median(times[peers[i].name]) / find_ms : 0.0);
        std::printf("   %-16s ", load_average().c_str());
        for (const Contestant& c : peers) {
            // One figure for each search, in column order; 16384 kB shows as 16.0.
            if (c.search)
                std::printf(" %.1f", peak[c.name] / 1024.0);
        }
        std::printf("\n   ms:                    ");
        for (std::size_t i = 1; i < peers.size(); ++i)
            std::printf(" %8.0f", median(times[peers[i].name]));
        std::printf("\n");
        std::fflush(stdout);
    }
}

// find, bfs and fd where they are installed, and the floor walkers if asked.
std::vector<Contestant> the_peers(const char* fd, bool floors, bool say) {
    std::vector<Contestant> peers;
    // find goes first because time_table takes entry 0 as the base of the ratios.
    peers.push_back({"find", {}, false, ""});
    if (in_path("bfs"))
        peers.push_back({"bfs", {}, false, ""});
    else if (say)
        std::printf("bfs is not installed: left out\n");
    if (fd)
        peers.push_back({"fd", {}, false, ""});
    else if (say)
        std::printf("fd is not installed: left out\n");
    if (floors) {
        peers.push_back({"stat1", {}, false, ""});
        peers.push_back({"stat16", {}, false, ""});
    }
    return peers;
}

// The column heading: "0" becomes "off", "default" with 8 workers "dflt(8)", and other values stay
// as they are.
std::string setting_name(const std::string& s, int workers) {
    return s == "0" ? "off" : s == "default" ? "dflt(" + std::to_string(workers) + ")" : s;
}

// The network mount: a small tree behind a FUSE pass-through that caches
// nothing, so that every lookup is a round trip to the file system's
// daemon, as on NFS, SMB or SSHFS; the Search with the default settings and
// with read-ahead off (and --before's build) beside find, bfs and fd, warm.
void network_case(const PeersOptions& o, const char* fd, int workers) {
    std::printf("\nnetwork mount (bindfs, nothing cached):\n");
    if (!in_path("bindfs")) {
        std::printf(
            "  skipped: bindfs is not installed (scripts/ensure-deps installs it as root)\n");
        return;
    }
    const TreeStats s = ensure_tree(o.small_tree, TreeShape::small());
    std::printf("  tree %s: %ld directories, %ld files, %ld links\n", o.small_tree.c_str(),
                s.directories, s.files, s.links);
    std::string why;
    // The mount lives as long as this local, so it is still there for the whole table and is taken
    // down on return.
    std::optional<FuseMount> mount = FuseMount::bind(o.small_tree, &why);
    if (!mount) {
        std::printf("  skipped: %s\n", why.c_str());
        return;
    }
    std::printf("  mounted on %s\n", mount->point().c_str());
    // Says nothing of missing programs, as run_peers has already reported them.
    std::vector<Contestant> peers = the_peers(fd, o.floors, false);
    if (!o.before.empty())
        peers.push_back({"before", {}, true, ""});
    for (const std::string& setting : {std::string("0"), std::string("default")})
        peers.push_back({setting_name(setting, workers), {}, true, setting});
    time_table(peers, o, mount->point(), fd, false, o.warm_reps);
    std::printf(
        "\ntargets on the mount: default <= 0.3 x find and ahead of bfs and fd; read-ahead off "
        "<= 1.0 x find\n");
}

}  // namespace

int run_peers(const PeersOptions& o) {
    // Stays null when neither name is found; the_peers then leaves fd out, so aim does not meet
    // the null.
    const char* fd = in_path("fdfind") ? "fdfind" : in_path("fd") ? "fd" : nullptr;
    const int workers = default_workers();
    std::vector<Contestant> peers = the_peers(fd, o.floors, true);
    if (!o.before.empty())
        peers.push_back({"before", {}, true, ""});
    for (const std::string& s : o.settings)
        peers.push_back({setting_name(s, workers), {}, true, s});
    std::printf("default read-ahead: %d workers; %ld CPUs usable of %ld online\n", workers,
                usable_cpus(), ::sysconf(_SC_NPROCESSORS_ONLN));

    if (o.local) {
        bool cold = o.cold;
        // This first drop is a trial: if it fails, only the cold table is given up and the warm
        // one still runs.
        if (cold && !drop_caches()) {
            std::printf("cold runs skipped: dropping the caches needs root\n");
            cold = false;
        }
        // Dropping frees only clean pages, so whatever is still unwritten, such as a freshly made
        // tree, is written out first.
        if (cold)
            ::sync();
        time_table(peers, o, o.tree, fd, false, o.warm_reps);
        if (cold)
            time_table(peers, o, o.tree, fd, true, o.cold_reps);
        const auto [warm, cold_target] = default_targets(usable_cpus());
        std::printf(
            "\ntargets on %ld CPUs, every pattern: default warm <= %.2f x find, cold "
            "<= %.2f x find; read-ahead off warm <= 1.0 x find, cold no slower than "
            "before; peak < 16 MB\n",
            usable_cpus(), warm, cold_target);
    }
    if (o.network)
        network_case(o, fd, workers);
    return 0;
}

}  // namespace bench
