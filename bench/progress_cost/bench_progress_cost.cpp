// bench_progress_cost.cpp - what progress reports cost on a large compression:
// the folder form of `a` through the bridge the window uses, with no observer
// (plain Unlha), with an observer that only counts, and with the window's own
// hand-off to its dialog (ProgressShare), when the window is built. The three
// take turns in every round, so drift hits them alike; medians are printed.
//
// usage: bench_progress_cost FOLDER [WORKDIR] [ROUNDS] [THREADS]
// The archive is written in WORKDIR (default $TMPDIR or /tmp), never in FOLDER;
// THREADS is the archiver's -j value (default 0: every core the process
// may run on, as in the window).
#include "bench/folder_input.h"
#include "platform/dlopen_archiver.h"
#ifdef TOLVEK_BENCH_WINDOW_SHARE
#include "app/core/progress_share.h"
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

class Counting final : public platform::ArchiverProgress {
  public:
    bool advance(const char*, std::uint64_t, std::uint64_t) override {
        ++calls;
        return true;
    }
    unsigned long long calls = 0;
};

#ifdef TOLVEK_BENCH_WINDOW_SHARE
// The window's hand-off, counted from outside: what the dialog's worker pays.
class CountedShare final : public platform::ArchiverProgress {
  public:
    bool advance(const char* file, std::uint64_t done, std::uint64_t total) override {
        ++calls;
        return share.advance(file, done, total);
    }
    app::ProgressShare share;
    unsigned long long calls = 0;
};
#endif

struct Mode {
    // Makes the call; returns the result and sets calls.
    using Run = std::function<int(const std::string&, std::vector<char>&, unsigned long long&)>;
    Mode(const char* n, Run r) : name(n), run(std::move(r)) {}

    const char* name;
    Run run;
    std::vector<double> seconds;
    unsigned long long calls = 0;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER [WORKDIR] [ROUNDS] [THREADS]\n", argv[0]);
        return 2;
    }
    const fs::path folder = fs::absolute(argv[1]).lexically_normal();
    const fs::path work = bench::workDir(argc, argv, 2);
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    const std::string threads = argc > 4 ? argv[4] : "0";

    platform::DlopenArchiver bridge(TOLVEK_UNLHA32_PATH);
    const fs::path archive = work / "bench_progress_cost.LZH";
    const std::string command = "a -j" + threads + " \"" + archive.string() + "\" \"" +
                                folder.parent_path().string() + "/\" -x1 -r2 \"" +
                                folder.filename().string() + "\"";

    std::vector<Mode> modes;
    modes.emplace_back(
        "none", [&](const std::string& c, std::vector<char>& out, unsigned long long& calls) {
            calls = 0;
            return bridge.Unlha(c, out.data(), out.size());
        });
    modes.emplace_back(
        "counting", [&](const std::string& c, std::vector<char>& out, unsigned long long& calls) {
            Counting observer;
            int rc = bridge.UnlhaWithProgress(c, out.data(), out.size(), observer);
            calls = observer.calls;
            return rc;
        });
#ifdef TOLVEK_BENCH_WINDOW_SHARE
    modes.emplace_back(
        "window", [&](const std::string& c, std::vector<char>& out, unsigned long long& calls) {
            CountedShare observer;
            int rc = bridge.UnlhaWithProgress(c, out.data(), out.size(), observer);
            calls = observer.calls;
            return rc;
        });
#endif

    const std::uint64_t input = bench::treeBytes(folder);
    std::printf("folder %s: %.1f MB, -j%s, %u cores, %d rounds\n", folder.c_str(), input / 1e6,
                threads.c_str(), std::thread::hardware_concurrency(), rounds);
    std::vector<char> report(1 << 16);
    for (int r = 0; r < rounds; ++r) {
        for (Mode& m : modes) {
            fs::remove(archive);
            const auto t0 = std::chrono::steady_clock::now();
            const int rc = m.run(command, report, m.calls);
            m.seconds.push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
            if (rc != 0) {
                std::fprintf(stderr, "%s failed (%d): %s\n", m.name, rc, report.data());
                return 1;
            }
        }
    }
    fs::remove(archive);

    const double base = median(modes.front().seconds);
    std::printf("%-9s %10s %8s %8s %9s %10s %10s\n", "observer", "median s", "min s", "max s",
                "MB/s", "calls", "calls/s");
    for (const Mode& m : modes) {
        const double s = median(m.seconds);
        std::printf("%-9s %10.3f %8.3f %8.3f %9.1f %10llu %10.1f   %+.1f %%\n", m.name, s,
                    *std::min_element(m.seconds.begin(), m.seconds.end()),
                    *std::max_element(m.seconds.begin(), m.seconds.end()), input / 1e6 / s, m.calls,
                    m.calls / s, 100.0 * (s - base) / base);
    }
    return 0;
}
