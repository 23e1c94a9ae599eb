// command_table.cpp - the rows of the command table.
#include "archiver/command_table.h"

#include <algorithm>

#include "archiver/commands.h"

namespace archiver {
namespace {

// Maps a command letter to its row: the path limits, the run function and the words for a failure.
// commandNamed searches the rows in order and returns a pointer into this constant array, so the
// result stays valid and nobody frees it.
constexpr Consequence kArchiveWrite = {"書庫は作成していません。",
                                       "書庫には何も書き込んでいません (元の書庫はそのままです)。"};
// kept stays null here, so words() gives "" whether or not an earlier archive existed.
constexpr Consequence kNothingWritten = {""};

constexpr Command kCommands[] = {
    {"a", 2, SIZE_MAX, "格納するファイルの名前がありません", false, runAdd, kArchiveWrite},
    {"u", 2, SIZE_MAX, "格納するファイルの名前がありません", false, runUpdate, kArchiveWrite},
    {"s", 1, 2, nullptr, false, runSelfExtract, {"自己解凍ファイルは作成していません。"}},
    {"ex", 1, SIZE_MAX, nullptr, true, runExtract, {"何も展開していません。"}},
    {"p", 1, SIZE_MAX, nullptr, false, runPrint, kNothingWritten},
    {"l", 1, SIZE_MAX, nullptr, false, runList, kNothingWritten},
    {"v", 1, SIZE_MAX, nullptr, false, runVerboseList, kNothingWritten},
    {"t", 1, 1, nullptr, false, runTest, kNothingWritten},
    {"d", 2, SIZE_MAX, "削除するものの名前がありません", false, runDelete, kArchiveWrite},
};

static_assert(std::ranges::all_of(kCommands,
                                  [](const Command& c) {
                                      // A row with minPaths 2, such as "d", fails to compile if
                                      // its tooFew is null.
                                      return c.minPaths >= 1 && c.minPaths <= c.maxPaths &&
                                             (c.minPaths == 1 || c.tooFew != nullptr);
                                  }),
              "every command takes the archive, and says what else is missing");

}  // namespace

const Command* commandNamed(char letter) noexcept {
    // The first row holding the letter wins: 'e' and 'x' both reach the "ex" row.
    for (const Command& c : kCommands)
        if (c.letters.find(letter) != std::string_view::npos) return &c;
    return nullptr;
}

}  // namespace archiver
