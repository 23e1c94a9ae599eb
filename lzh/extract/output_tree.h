// output_tree.h - file-system steps of extraction, all relative to one open
// destination directory.
//
// Every path is walked one component at a time with openat(O_NOFOLLOW |
// O_DIRECTORY), so a symbolic link already present (or planted by an earlier
// member) can never carry a write outside the destination. A file is written
// without a name (O_TMPFILE) and linked into place only when complete, which
// never replaces anything; where the file system has no unnamed files, a
// temporary name and a no-replace rename do the same: such a file is locked
// and listed for the signal handler, and the first one in a folder clears
// what a killed run left there.
//
// The folders of the last path walked stay open, so the members of one folder
// (and its subfolders) cost no walk at all. A kept handle names the folder it
// was opened as, wherever that folder is later moved: a link planted in its
// place afterwards is never followed.
//
// Unnamed files may be made and committed from several threads at once
// (createUnnamed, commit without a temporary name); everything else belongs
// to one thread.
#pragma once

#include <sys/types.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "lzh/common/error.h"
#include "lzh/os/temp_registry.h"
#include "lzh/os/unique_fd.h"

namespace lzh {

class OutputTree {
  public:
    // `unnamedFiles` false: always use temporary names (as on file systems
    // without O_TMPFILE).
    explicit OutputTree(UniqueFd root, bool unnamedFiles = true);

    struct Folder {
        int fd;      // belongs to the tree; valid until the next openDir(), or while `hold` is kept
        bool fresh;  // made by this tree, so it holds nothing but what the tree put there
        std::shared_ptr<const UniqueFd> hold;  // keeps `fd` open; empty for the root
    };
    // The folder named by `components` below the root, creating missing ones
    // when `create`. RefusedPath when a component is a symbolic link.
    Expected<Folder> openDir(std::span<const std::string> components, bool create);

    // A new empty file in `dir` with exactly the permission bits `mode` (the
    // umask does not narrow them), not yet visible under its final name;
    // `forReplace` when it is to replace a file (commit with `replace`).
    struct NewFile {
        UniqueFd fd;
        std::string tempName;           // empty while the file has no name at all
        TempRegistration registration;  // of tempName, released after the rename or the unlink
    };
    Expected<NewFile> createFile(int dir, uint32_t mode, bool forReplace = false);
    // A new unnamed file in `dir`, from any thread. Where the file system
    // keeps no unnamed files the error says so (noUnnamedFiles) and from then
    // on unnamedFiles() is false: createFile() gives the file a temporary name.
    Expected<NewFile> createUnnamed(int dir, uint32_t mode);
    static bool noUnnamedFiles(const Error& e);
    // True when `e` says no descriptor was free (EMFILE, ENFILE): worth a
    // second try once those held for speed are let go.
    static bool outOfDescriptors(const Error& e);
    // False once unnamed files failed here: files then get temporary names.
    bool unnamedFiles() const { return linking_.load(std::memory_order_relaxed) != Linking::Named; }

    // Gives `f` the name `name` in `dir` unless `name` exists, and closes it.
    // Exists when it does; on any failure nothing of `f` remains. With
    // `replace`, a file or link of that name is replaced in one step (rename)
    // once `f` is synced: the old one stays whole until the new one is on disk.
    Status commit(int dir, NewFile& f, const std::string& name, bool replace = false);
    // Drops a file that is not to be kept.
    static void discard(int dir, NewFile& f);

    // True when `name` exists in `dir` (links are not followed).
    static bool exists(int dir, const std::string& name);
    // True when `name` exists in `dir` and is a folder (links are not followed).
    static bool isFolder(int dir, const std::string& name);

    int root() const { return root_.get(); }
    // The process's umask when the tree was made.
    uint32_t umask() const { return umask_; }

    // Folders kept open along the last path; deeper ones are walked each time,
    // so a hostile depth cannot exhaust the process's descriptors.
    static constexpr size_t kMaxKept = 32;
    // Keeps at most `n` (up to kMaxKept) open from now on, for a low limit on
    // descriptors; 0 walks every path from the root.
    void keepAtMost(size_t n);
    // Closes the kept folders (those a caller holds stay open), for a step
    // that failed for want of a descriptor.
    void dropKept();

  private:
    enum class Linking { EmptyPath, ProcFd, Named };

    Expected<NewFile> createNamed(int dir, uint32_t mode);
    // Gives a file just created with `mode` the bits the umask took from it.
    void restoreMaskedBits(int fd, uint32_t mode) const;
    // 0 when linked, else the errno of the last way tried.
    int linkUnnamed(int fd, int dir, const std::string& name);

    UniqueFd root_;
    struct Kept {
        std::string name;              // the component
        std::shared_ptr<UniqueFd> fd;  // the folder of this and every earlier component
        bool fresh = false;
    };
    std::array<Kept, kMaxKept> kept_;
    size_t keptCount_ = 0;
    size_t keepAtMost_ = kMaxKept;
    std::shared_ptr<UniqueFd> deep_;  // the last folder walked below kMaxKept
    std::atomic<Linking> linking_;
    std::set<std::pair<dev_t, ino_t>> swept_;  // folders cleared of stale temporary files
    uint64_t tempState_;                       // temporary names: seeded once, then stepped
    uint32_t umask_;
};

}  // namespace lzh
