// bench_archiver_folder.cpp - times the folder form of `a` through the real
// libunlha32.so (dlopen, as the front end calls it): 1 thread against every
// usable core (-j0), each with and without a progress callback; then `t` of the result.
//
// usage: bench_archiver_folder FOLDER [WORKDIR] [REPEATS]
// The archive is written in WORKDIR (default $TMPDIR or /tmp), never in FOLDER.
#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/folder_input.h"
#include "tolvek-lzh/unlha.h"

namespace fs = std::filesystem;

namespace {

// Times archive creation for four combinations of thread option and callback, printing the best
// time of each, then times one test of the last archive. The library is loaded at run time and
// called through UnlhaEx with command strings, so parsing and reporting are part of what is
// measured. Counter travels as the callback's user pointer and counts the calls of one run. The
// first failed creation ends the program with status 1.
struct Counter {
    unsigned long long calls = 0;
};

int countCalls(void* user, const char*, unsigned long long, unsigned long long) {
    ++static_cast<Counter*>(user)->calls;
    // Zero lets the command go on; a nonzero answer would cancel the run being timed.
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER [WORKDIR] [REPEATS]\n", argv[0]);
        return 2;
    }
    const fs::path folder = fs::absolute(argv[1]).lexically_normal();
    const fs::path work = bench::workDir(argc, argv, 2);
    // atoi gives 0 for text that is not a number, and max raises that to one run, so `best` is set
    // at least once.
    const int repeats = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1;

    void* lib = dlopen(TOLVEK_UNLHA32_PATH, RTLD_NOW);
    if (!lib) {
        std::fprintf(stderr, "dlopen: %s\n", dlerror());
        return 1;
    }
    // The type comes from the declaration in the header, so the call below is checked against the
    // same signature the library exports.
    auto unlhaEx = reinterpret_cast<decltype(&UnlhaEx)>(dlsym(lib, "UnlhaEx"));

    const uint64_t input = bench::treeBytes(folder);
    // The command takes a base folder and a name below it: /data/src becomes "/data/" and "src",
    // so the names are given relative to /data/.
    const std::string parent = folder.parent_path().string() + "/";
    const std::string own = folder.filename().string();
    const fs::path archive = work / "bench_archiver_folder.LZH";
    std::printf("folder %s: %.1f MB, %u cores\n", folder.c_str(), input / 1e6,
                std::thread::hardware_concurrency());
    std::printf("%-8s %-9s %9s %9s %8s %8s %10s\n", "threads", "progress", "seconds", "MB/s",
                "ratio", "calls", "archive");

    std::vector<char> report(1 << 16);
    for (const char* threads : {"-j1", "-j0"}) {
        for (bool withProgress : {false, true}) {
            // Larger than any real run, so the first repeat replaces it.
            double best = 1e30;
            Counter counter;
            for (int r = 0; r < repeats; ++r) {
                // Without this, later runs would find the earlier archive and update it, replacing
                // old members, instead of building a new one.
                fs::remove(archive);
                // Reset for each repeat, so the printed count belongs to the last run, while the
                // printed time is the fastest.
                counter.calls = 0;
                std::string cmd = std::string("a ") + threads + " \"" + archive.string() + "\" \"" +
                                  parent + "\" -x1 -r2 \"" + own + "\"";
                auto t0 = std::chrono::steady_clock::now();
                int rc = unlhaEx(nullptr, cmd.c_str(), report.data(), report.size(),
                                 withProgress ? &countCalls : nullptr, &counter);
                double s =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
                if (rc != UNLHA_OK) {
                    std::fprintf(stderr, "failed (%d): %s\n", rc, report.data());
                    return 1;
                }
                best = std::min(best, s);
            }
            const uint64_t packed = fs::file_size(archive);
            // `threads + 2` skips the "-j", so the column shows 1 or 0. The rate is input bytes,
            // not packed ones: 200 MB in 4 s prints 50.0.
            std::printf("%-8s %-9s %9.2f %9.1f %7.1f%% %8llu %10llu\n", threads + 2,
                        withProgress ? "callback" : "none", best, input / 1e6 / best,
                        100.0 * packed / input, counter.calls,
                        static_cast<unsigned long long>(packed));
        }
    }
    // The archive still in place is the one from the last combination, -j0 with a callback.
    std::string cmd = "t \"" + archive.string() + "\"";
    auto t0 = std::chrono::steady_clock::now();
    int rc = unlhaEx(nullptr, cmd.c_str(), report.data(), report.size(), nullptr, nullptr);
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("t (test every CRC): %.2f s, %.1f MB/s of original data, result %d\n", s,
                input / 1e6 / s, rc);
    fs::remove(archive);
    // The test's result code becomes the exit status, after the archive has been removed.
    return rc;
}
