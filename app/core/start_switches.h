// start_switches.h - what the program is asked to do at start.
//
// Without a switch it opens the window, and the files named after it are
// handled as a drop on the window once it is shown. The three action switches
// are what a file manager's right-click menu runs: they work without the window
// and end the program when they are done.
#pragma once

#include <string>
#include <vector>

namespace app {

enum class StartAction {
    Window,          // the window; files: a drop on it once shown
    Compress,        // --compress: a drop of the files on the window
    SelfExtracting,  // --self-extracting: a drop of the files on the instant target
    ExtractHere,     // --extract-here: each archive beside itself, no questions
    Help,            // --help, -h
    Version,         // --version
    Refused,         // a switch the program does not know, or an action without files
};

struct StartRequest {
    StartAction action = StartAction::Window;
    std::vector<std::string> files;  // as given; for Refused, the one word refused
};

// arguments: the words after the program's name (Qt's own options already taken
// out). Only the first word may be a switch; every word after an action switch
// is a file, as is every word after "--". A first word that begins with "-" and
// is no switch is refused ("-" alone is a file).
StartRequest readStartSwitches(const std::vector<std::string>& arguments);

// The text of --help: Japanese when the locale that decides messages is
// Japanese (the first of LC_ALL, LC_MESSAGES and LANG that is set and not
// empty begins with "ja"), English otherwise.
const char* startHelpText(bool japanese);
bool japaneseMessages();

// "tolvek-lzh (TolvekLZH) " and the version (TOLVEK_VERSION).
const char* startVersionText();

// What standard error says of a Refused start: the word, and where to look.
std::string startRefusalText(bool japanese, const std::string& word);

}  // namespace app
