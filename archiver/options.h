// options.h - one command of the archiver's language, parsed.
//
// The same struct comes from a command-line text (Unlha) and from a shell's
// argument vector (the unlha tool): there is one parser for both.
#pragma once

#include <string>
#include <vector>

#include "lzh/encoder.h"
#include "lzh/method_table.h"
#include "sfx/sfx_trailer.h"

namespace archiver {

enum class Command { Add, SelfExtract, Extract, List, Test };

// -r0 / -r1 / -r2
enum class Recursion { None, Files, FilesAndFolders };

struct Options {
    Command command = Command::List;
    std::vector<std::string> paths;  // the archive first, then the command's other paths
    lzh::Method method = lzh::Method::Lh5;
    int headerLevel = 2;
    int level = lzh::kDefaultLevel;  // --level=N: how hard to search for matches
    bool utf16Always = false;        // -gu1
    bool storePaths = false;         // -x1
    Recursion recursion = Recursion::None;
    sfx::SfxKind sfxKind = sfx::SfxKind::AskWhere;
    unsigned threads = 0;  // -jN; 0: every core
};

}  // namespace archiver
