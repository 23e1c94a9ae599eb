// terminal_window.h - a .run started from a file manager has no terminal to
// ask its question or show its result on: it opens itself in a terminal
// window, the desktop's x-terminal-emulator or one of the usual terminals,
// whichever starts. The copy in the window says so to the one that opened it
// through a FIFO, so that exactly one of the two extracts.
#pragma once

#include <string>

namespace sfx {

// Started without a terminal (no controlling terminal, standard input not a
// terminal) on a desktop (DISPLAY or WAYLAND_DISPLAY set).
bool startedFromTheDesktop();

enum class Reopened {
    InWindow,    // the copy in a terminal window runs: this one has nothing to do
    NoTerminal,  // no terminal program could be started: go on without one
};

// Runs exe with "--window FIFO" in a terminal window and waits (20 s at most)
// for that copy to start. A terminal program that is missing or fails at once
// is passed over for the next one.
Reopened reopenInTerminal(const std::string& exe);

// The copy in the window: tells the one that opened it (by the FIFO it was
// given) that it runs, and names the window after the program.
void startedInWindow(const std::string& fifo, const std::string& title);

// The last line in the window, which closes with the program: waits for Enter
// so that the person can read what came before it.
void waitToClose();

}  // namespace sfx
