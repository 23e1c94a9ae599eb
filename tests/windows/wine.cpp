// wine.cpp - the shared prefix, and the test program's main that makes it.
#include "tests/windows/wine.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace windows_test {
namespace {

// Debian's wine64 (package wine64), run directly: the "wine" script would
// first look for the 32-bit half and say it is missing.
constexpr const char* kWine64 = "/usr/lib/wine/wine64";
constexpr const char* kWineServer = "/usr/bin/wineserver";

// Ties the prefix to the whole run: gtest calls SetUp before the first test and TearDown after the
// last.
class WineEnvironment final : public ::testing::Environment {
  public:
    void SetUp() override { Wine::instance().setUp(); }
    void TearDown() override { Wine::instance().tearDown(); }
};

}  // namespace

Wine& Wine::instance() {
    static Wine wine;
    return wine;
}

// The settings go into this process's own environment, which every later wine and wineserver call
// inherits. DISPLAY is removed there, so a program gets one only through command().
void Wine::setUp() {
    if (::access(kWine64, X_OK) != 0)
        throw std::runtime_error(std::string(kWine64) +
                                 " is missing: scripts/setup installs wine64");
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/tolvek-wine-XXXXXX";
    // mkdtemp writes the final name over the X's in `tmpl`, so prefix_ is filled only once the
    // folder exists.
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    prefix_ = tmpl;
    ::setenv("WINEPREFIX", prefix_.c_str(), 1);
    ::setenv("WINEDEBUG", "-all", 1);
    // No .NET or HTML engine to install into the prefix: the stub uses neither.
    ::setenv("WINEDLLOVERRIDES", "mscoree,mshtml=d", 1);
    ::unsetenv("DISPLAY");
    ProcessResult boot = archiver_test::runProcess({kWine64, "wineboot", "--init"});
    if (boot.status != 0) throw std::runtime_error("wineboot failed: " + boot.err);
    // Waits until the prefix's server has ended, so that the first test does not meet a prefix
    // still being set up.
    archiver_test::runProcess({kWineServer, "-w"});
}

void Wine::tearDown() {
    // Empty when setUp threw before making the folder. WINEPREFIX is then not set by us, and "-k"
    // could end the programs of the user's own prefix.
    if (prefix_.empty()) return;
    archiver_test::runProcess({kWineServer, "-k"});
    // With an error code, a file that cannot be removed does not throw out of the teardown.
    std::error_code ec;
    archiver_test::fs::remove_all(prefix_, ec);
}

void Wine::endPrograms() const {
    archiver_test::runProcess({kWineServer, "-k"});
    // Waits for the old server to be gone, lest the next program join it while it is shutting
    // down.
    archiver_test::runProcess({kWineServer, "-w"});
}

std::vector<std::string> Wine::command(const path& exe, const std::vector<std::string>& args,
                                       const std::string& display) const {
    std::vector<std::string> argv;
    // env sets DISPLAY for this one program; the test's own environment stays without it.
    if (!display.empty()) argv = {"/usr/bin/env", "DISPLAY=" + display};
    argv.push_back(kWine64);
    argv.push_back(exe.string());
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

ProcessResult Wine::run(const path& exe, const std::vector<std::string>& args,
                        const path& cwd) const {
    return archiver_test::runProcess(command(exe, args, {}), cwd);
}

pid_t Wine::start(const path& exe, const std::vector<std::string>& args, const path& cwd,
                  const std::string& display) const {
    return archiver_test::startProcess(command(exe, args, display), cwd);
}

std::string Wine::windowsPath(const path& p) {
    // /tmp/run/dest becomes Z:\tmp\run\dest; a relative path is first completed from the test
    // program's current folder.
    std::string s = "Z:" + archiver_test::fs::absolute(p).string();
    for (char& c : s)
        if (c == '/') c = '\\';
    return s;
}

}  // namespace windows_test

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new windows_test::WineEnvironment);
    return RUN_ALL_TESTS();
}
