// wine.h - the Windows stub run for real, under wine.
//
// One wine prefix for the whole test program: making one (wineboot) takes
// seconds, running a program in it a tenth of that. The prefix is a fresh
// temporary folder, removed at the end, and no test sees the user's own. No
// display unless a test starts its own X server (xvfb.h): the instant kind
// and the console switches need none.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/archiver/test_support.h"

namespace windows_test {

using archiver_test::ProcessResult;
using archiver_test::fs::path;

class Wine {
  public:
    static Wine& instance();

    // Runs `exe` with `args` in `cwd`: output to files (a script's redirection),
    // input from /dev/null.
    ProcessResult run(const path& exe, const std::vector<std::string>& args,
                      const path& cwd = {}) const;
    // Starts `exe` with its input and output on /dev/null (as from a
    // double-click: a box shows what it says), with DISPLAY `display` when given.
    pid_t start(const path& exe, const std::vector<std::string>& args, const path& cwd,
                const std::string& display = {}) const;

    // Ends every program of the prefix, and so its desktop: wine shows the
    // windows of later programs on the desktop the first one opened, which
    // for a program started without a display shows nothing anywhere.
    void endPrograms() const;

    // The Windows path wine gives a Linux path (drive Z: is "/").
    static std::string windowsPath(const path& p);

    void setUp();     // the prefix made once, before the first test
    void tearDown();  // its server stopped and the prefix removed

  private:
    std::vector<std::string> command(const path& exe, const std::vector<std::string>& args,
                                     const std::string& display) const;
    std::string prefix_;
};

}  // namespace windows_test
