// output_tree.h - file-system steps of extraction, all relative to one open
// destination directory.
//
// Every path is walked one component at a time with openat(O_NOFOLLOW |
// O_DIRECTORY), so a symbolic link already present (or planted by an earlier
// member) can never carry a write outside the destination. Files are written
// under a temporary name and moved into place without replacing anything.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "lzh/error.h"
#include "lzh/temp_registry.h"
#include "lzh/unique_fd.h"

namespace lzh {

class OutputTree {
  public:
    explicit OutputTree(UniqueFd root) : root_(std::move(root)) {}

    // Opens the folder named by `components` below the root, creating missing
    // ones when `create`. RefusedPath when a component is a symbolic link.
    Expected<UniqueFd> openDir(std::span<const std::string> components, bool create) const;

    // A new empty file with a unique temporary name in `dir`, locked and listed
    // for the signal handler; the first one in a folder clears what a killed
    // run left there.
    struct TempFile {
        UniqueFd fd;
        std::string name;
        TempRegistration registration;  // released after the rename or the unlink
        // The same open file again: its lock outlives the close of `fd` (which
        // reports late write errors) until the file is renamed into place.
        UniqueFd lock;
    };
    Expected<TempFile> createTemp(int dir, uint32_t mode) const;

    // Moves `temp` to `name` in `dir` unless `name` exists. Exists when it does
    // (the temporary file is then removed).
    static Status commit(int dir, const std::string& temp, const std::string& name);
    // Moves `temp` to `name` in `dir`, replacing a file or link of that name in
    // one step (rename): the old file stays whole until the new one is complete.
    static Status replace(int dir, const std::string& temp, const std::string& name);

    // True when `name` exists in `dir` (links are not followed).
    static bool exists(int dir, const std::string& name);
    // True when `name` exists in `dir` and is a folder (links are not followed).
    static bool isFolder(int dir, const std::string& name);

    int root() const { return root_.get(); }

  private:
    UniqueFd root_;
    mutable std::set<std::pair<dev_t, ino_t>> swept_;
};

// The process's umask, read without changing it.
uint32_t currentUmask();

}  // namespace lzh
