// lha_options.h - an LHa for UNIX command line, read: a command letter with
// its modifiers glued on ("xw=out", "co7g", "vvq"), long options anywhere,
// then the archive and the names.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lha_tool {

struct LhaOptions {
    char command = 'l';                 // a c u m x l v p t d ('e' reads as 'x')
    int quiet = 0;                      // q0 .. q2 ("q" alone is 2)
    int verbose = 0;                    // extra v modifiers: "vv" is 1
    bool dryRun = false;                // n
    bool force = false;                 // f
    bool textMode = false;              // t
    bool kanjiText = false;             // e
    char method = '5';                  // o5 o6 o7, 'o' alone '1', z '0'
    bool deleteAfter = false;           // d (with a, c, u: as m)
    bool ignorePaths = false;           // i
    bool generic = false;               // g
    std::optional<int> headerLevel;     // 0 1 2
    std::string destination;            // w=DIR
    std::vector<std::string> excludes;  // x=PATTERN
    bool timestampArchive = false;
    bool noRecursion = false;  // --debug=norecursion: a named folder without what it holds
    bool extractBroken = false;
    std::string archiveKanji, systemKanji;
    std::string archive;
    std::vector<std::string> names;
};

// The outcome of reading the arguments: the options, or a message saying what
// is wrong (for standard error, after "LHa: Error: ").
struct Parsed {
    std::optional<LhaOptions> options;
    std::string error;
};

Parsed parseLhaArguments(const std::vector<std::string>& args);

}  // namespace lha_tool
