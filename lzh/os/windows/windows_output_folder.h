// windows_output_folder.h - the file-system steps of extraction on Windows,
// all below one destination folder.
//
// Paths are long paths ("\\?\"), so depth is no limit and the system takes
// every name literally. A folder that is a link or a junction is never
// entered: writing through one could land anywhere. A file is written under a
// temporary name and marked for deletion before its first byte, so a run that
// is killed leaves nothing behind (the system deletes the file when the handle
// goes); only when complete is it unmarked and renamed into place, which never
// replaces anything. A kill between the file's creation and its mark (one
// system call) leaves the empty file: the first file made in a folder this
// run did not make clears such leftovers, as the Linux engine does.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>

#include "lzh/common/error.h"
#include "lzh/os/windows/unique_handle.h"

namespace lzh {

class OutputFolder {
  public:
    // `root`: an existing folder, absolute.
    static Expected<OutputFolder> open(const std::wstring& root);

    // The long path of the folder `components` below the root, made where
    // missing when `create`. RefusedPath when one is a link or a junction.
    Expected<std::wstring> folder(std::span<const std::wstring> components, bool create);

    struct NewFile {
        UniqueHandle handle;
        std::wstring tempPath;
        bool markedForDeletion = false;
    };
    // A new empty file in `dir` (a path from folder()) under a temporary name.
    Expected<NewFile> createFile(const std::wstring& dir);
    // Names `f` `name` in `dir` unless something has that name (Exists), then
    // sets its time and read-only attribute and closes it. On any failure
    // nothing of `f` remains.
    Status commit(NewFile& f, const std::wstring& dir, const std::wstring& name,
                  std::optional<int64_t> mtime, bool readOnly);
    // Drops a file that is not to be kept.
    static void discard(NewFile& f);

    // True when something named `name` is in `dir`.
    static bool exists(const std::wstring& dir, const std::wstring& name);
    // Sets a folder's modification time (seconds since 1970, UTC).
    static void setFolderTime(const std::wstring& folderPath, int64_t mtime);

  private:
    explicit OutputFolder(std::wstring root);

    std::wstring root_;  // long path, no closing "\"
    // Clears the temporary files a killed run left in `dir`; one that a live
    // run holds open (never shared) cannot be deleted and stays.
    static void sweep(const std::wstring& dir);

    std::set<std::wstring> checked_;  // folders made or found to be plain folders
    std::set<std::wstring> made_;     // of those, the ones this run made
    std::set<std::wstring> swept_;
    uint64_t tempState_;  // temporary names: seeded once, then stepped
};

}  // namespace lzh
