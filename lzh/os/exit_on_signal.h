// exit_on_signal.h - for programs (the tool, the stub), never for the library:
// on SIGINT, SIGTERM, SIGHUP or SIGPIPE remove the temporary files being
// written and exit with 128 + the signal's number, as a shell reports it.
#pragma once

namespace lzh {

// `farewell`, when not null, is written to stderr first (to clear a progress
// line); it must stay valid for the rest of the program.
void exitOnSignals(const char* farewell = nullptr);

}  // namespace lzh
