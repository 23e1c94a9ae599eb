// file_collection.cpp - walking the named paths into stored entries.
#include "archiver/file_collection.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <memory_resource>

#include "archiver/command_failure.h"
#include "archiver/folder_of.h"
#include "lzh/format/header_writer.h"
#include "lzh/os/temp_file.h"
#include "lzh/os/temp_name.h"

namespace archiver {
namespace fs = std::filesystem;
namespace {

[[noreturn]] void ioFailure(lzh::IoStep step, int err, const fs::path& file) {
    throw failureFromError(lzh::ioError(step, err), file.string());
}

// "a/./b" -> "a/b"; a ".." component is refused: it would store a name that
// climbs out of wherever it is extracted.
std::string normalizedRelative(const std::string& path, bool dropLeadingSlash) {
    // Empty parts vanish along with ".", so "//a/./b//c/" becomes "a/b/c" when leading slashes may
    // be dropped. A path such as "." or "/" leaves nothing, and the caller has to deal with the
    // empty result.
    std::string out;
    size_t i = 0;
    if (!path.empty() && path[0] == '/') {
        if (!dropLeadingSlash)
            throw CommandFailure(UNLHA_ERR_COMMAND,
                                 "基準フォルダーからの名前に絶対パスは使えません", path);
        while (i < path.size() && path[i] == '/') ++i;
    }
    while (i < path.size()) {
        size_t end = path.find('/', i);
        if (end == std::string::npos) end = path.size();
        std::string_view part(path.data() + i, end - i);
        if (part == "..")
            throw CommandFailure(UNLHA_ERR_COMMAND, "\"..\" を含む名前は格納できません", path);
        if (!part.empty() && part != ".") {
            if (!out.empty()) out.push_back('/');
            out.append(part);
        }
        i = end + 1;
    }
    return out;
}

}  // namespace

std::string asGivenName(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t i = 0;
    while (i <= path.size()) {
        size_t end = path.find('/', i);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(i, end - i);
        if (part == "..")
            parts.clear();  // what climbs, and all before it, would leave the archive's tree
        else if (!part.empty() && part != ".")
            parts.push_back(part);
        i = end + 1;
    }
    std::string out;
    for (std::string_view part : parts) {
        if (!out.empty()) out.push_back('/');
        out.append(part);
    }
    return out;
}

namespace {

// Gives the last component: "dir/sub/" becomes "sub". The result is empty for "/", "." and "..",
// which offer no name to store.
std::string bareName(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    size_t slash = p.find_last_of('/');
    std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
    return name == "." || name == ".." ? std::string() : name;
}

class Collector {
  public:
    Collector(const Options& o, const Exclusions& x) : opt_(o), excl_(x) {}

    void addNamed(const fs::path& diskPath, const std::string& storedName, bool followLinks) {
        struct stat st {};
        int rc = followLinks ? ::stat(diskPath.c_str(), &st) : ::lstat(diskPath.c_str(), &st);
        if (rc != 0) {
            int err = errno;
            if (err == ENOENT || err == ENOTDIR)
                throw CommandFailure(UNLHA_ERR_NOT_FOUND, "ファイルが見つかりません",
                                     diskPath.string());
            ioFailure(lzh::IoStep::Stat, err, diskPath);
        }
        if (S_ISDIR(st.st_mode) && opt_.recursion == Recursion::None && opt_.asGiven) {
            // Named as written and not to be walked: the folder alone.
            if (!storedName.empty() &&
                !excluded(diskPath.string(), diskPath.filename().string(), st)) {
                lzh::SourceEntry e;
                e.path = storedName;
                e.type = lzh::EntryType::Directory;
                e.mtime = st.st_mtime;
                e.unixMode = st.st_mode;
                e.uid = st.st_uid;
                e.gid = st.st_gid;
                push(std::move(e), 0, st, diskPath.string());
            }
            return;
        }
        if (S_ISDIR(st.st_mode) && opt_.recursion == Recursion::None)
            throw CommandFailure(UNLHA_ERR_COMMAND,
                                 "フォルダーです (中身も格納するには -r2 を付けてください)",
                                 diskPath.string());
        if (storedName.empty() && !S_ISDIR(st.st_mode))
            throw CommandFailure(UNLHA_ERR_COMMAND, "格納する名前が空になります",
                                 diskPath.string());
        addEntry(diskPath.string(), diskPath.filename().string(), storedName, st, followLinks);
    }

    // Moves the result out, so it must be the last call.
    Collection take() { return std::move(c_); }

  private:
    // `name` is the last component of `diskPath`. Only a name of the exact
    // form, locked by its writer, is taken for a temporary file: a user's
    // look-alike, or one a killed run left, is stored as any other file.
    bool excluded(const std::string& diskPath, std::string_view name, const struct stat& st) {
        FileId id{st.st_dev, st.st_ino};
        for (const auto& f : excl_.files)
            if (f == id) return true;
        if (S_ISREG(st.st_mode) && lzh::isAnyTempName(name) &&
            lzh::isHeldByWriter(AT_FDCWD, diskPath.c_str())) {
            c_.liveTemps.push_back(diskPath);
            return true;
        }
        return false;
    }

    // `followed`: `st` is of what a link at `diskPath` points to.
    void addEntry(const std::string& diskPath, std::string_view name, const std::string& storedName,
                  const struct stat& st, bool followed) {
        if (excluded(diskPath, name, st)) return;
        lzh::SourceEntry e;
        e.path = storedName;
        e.mtime = st.st_mtime;
        e.unixMode = st.st_mode;
        e.uid = st.st_uid;
        e.gid = st.st_gid;
        uint64_t size = 0;
        if (S_ISREG(st.st_mode)) {
            e.type = lzh::EntryType::File;
            e.source = diskPath;
            e.device = static_cast<uint64_t>(st.st_dev);
            e.inode = static_cast<uint64_t>(st.st_ino);
            e.followLink = followed;
            size = static_cast<uint64_t>(st.st_size);
        } else if (S_ISDIR(st.st_mode)) {
            e.type = lzh::EntryType::Directory;
        } else if (S_ISLNK(st.st_mode)) {
            e.type = lzh::EntryType::Symlink;
            e.linkTarget = readLink(diskPath);
        } else {
            c_.skipped.push_back(diskPath);
            return;
        }
        if (e.type != lzh::EntryType::Directory || opt_.recursion == Recursion::FilesAndFolders) {
            if (!e.path.empty()) push(std::move(e), size, st, diskPath);
        }
        if (S_ISDIR(st.st_mode)) walk(diskPath, storedName);
    }

    void push(lzh::SourceEntry e, uint64_t size, const struct stat& st,
              const std::string& diskPath) {
        const FileId id{st.st_dev, st.st_ino};
        if (auto [at, added] = names_.emplace(e.path, id); !added) {
            // Names as given may overlap ("d/e" and "d"): the same file under
            // the same name is stored once; another file under it is refused.
            if (opt_.asGiven && at->second == id) return;
            throw CommandFailure(UNLHA_ERR_COMMAND, "同じ名前を二度格納しようとしています",
                                 diskPath, "格納する名前: " + e.path);
        }
        c_.totalBytes += size;
        c_.entries.push_back({std::move(e), size, st.st_mtim});
    }

    static std::string readLink(const std::string& p) {
        std::error_code ec;
        fs::path target = fs::read_symlink(p, ec);
        if (ec) ioFailure(lzh::IoStep::ReadLink, ec.value(), p);
        return target.string();
    }

    // The folder is read and its entries looked up through one descriptor,
    // not each by its whole path from the root, and the descriptor is closed
    // before the walk goes down: a deep tree holds none open.
    void walk(const std::string& dir, const std::string& storedPrefix) {
        struct Child {
            std::string name;
            struct stat st;
        };
        std::vector<Child> children;
        {
            std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.c_str()), ::closedir);
            if (!d) ioFailure(lzh::IoStep::ReadFolder, errno, dir);
            std::vector<std::string> names;
            for (;;) {
                errno = 0;
                const dirent* e = ::readdir(d.get());
                if (!e) {
                    if (errno != 0) ioFailure(lzh::IoStep::ReadFolder, errno, dir);
                    break;
                }
                const std::string_view n = e->d_name;
                if (n != "." && n != "..") names.emplace_back(n);
            }
            // Byte order of names: the same tree always gives the same archive.
            std::sort(names.begin(), names.end());
            children.reserve(names.size());
            for (auto& name : names) {
                struct stat st {};
                if (::fstatat(::dirfd(d.get()), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
                    if (errno == ENOENT) continue;  // vanished meanwhile: nothing to store
                    ioFailure(lzh::IoStep::Stat, errno, childPath(dir, name));
                }
                children.push_back({std::move(name), st});
            }
        }
        for (const Child& c : children)
            addEntry(childPath(dir, c.name), c.name,
                     storedPrefix.empty() ? c.name : storedPrefix + "/" + c.name, c.st, false);
    }

    // dir / name as std::filesystem::path joins them.
    static std::string childPath(const std::string& dir, const std::string& name) {
        std::string p;
        p.reserve(dir.size() + 1 + name.size());
        p = dir;
        // Both "dir" and "dir/" with "f" give "dir/f".
        if (!p.empty() && p.back() != '/') p.push_back('/');
        p += name;
        return p;
    }

    const Options& opt_;
    const Exclusions& excl_;
    Collection c_;
    // The stored names so far, to refuse a second one. Kept in one arena: the
    // names go when the walk ends, and small nodes spread among the entries'
    // own strings would leave a hole per entry behind them.
    std::pmr::monotonic_buffer_resource arena_;
    std::pmr::map<std::pmr::string, FileId> names_{&arena_};
};

bool isFolder(const std::string& p) {
    struct stat st {};
    // stat follows links, so a link to a folder counts as one.
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

Collection collectFiles(const Options& options, const Exclusions& exclusions) {
    Collector collector(options, exclusions);
    const auto& p = options.paths;  // p[0] is the archive
    std::vector<std::string> names(p.begin() + 1, p.end());
    if (options.asGiven) {
        // No base folder: the name says where the file is and what it is called.
        for (const auto& name : names) collector.addNamed(name, asGivenName(name), false);
        return collector.take();
    }
    std::string base;
    bool haveBase = false;
    if (p.size() >= 2 &&
        (p[1].back() == '/' ||
         (p.size() > 2 && options.recursion == Recursion::None && isFolder(p[1])))) {
        base = p[1];
        haveBase = true;
        names.erase(names.begin());
        if (!isFolder(base))
            throw CommandFailure(UNLHA_ERR_NOT_FOUND, "基準フォルダーが見つかりません", base);
    }
    if (haveBase && names.empty()) {
        // "dir/" alone: what the folder holds, named relative to it.
        if (options.recursion == Recursion::None)
            throw CommandFailure(UNLHA_ERR_COMMAND,
                                 "フォルダーです (中身も格納するには -r2 を付けてください)", base);
        collector.addNamed(base, "", true);
        return collector.take();
    }
    for (const auto& name : names) {
        fs::path disk = haveBase ? fs::path(base) / name : fs::path(name);
        std::string stored =
            options.storePaths ? normalizedRelative(name, !haveBase) : bareName(name);
        if (stored.empty() && options.storePaths)
            stored = bareName(fs::absolute(disk).lexically_normal().string());
        collector.addNamed(disk, stored, true);
    }
    return collector.take();
}

namespace {

// Bytes of `path` in a level-0 header: encoded, "\\" for each "/", one after a folder.
size_t level0Bytes(const std::string& path, const CollectedEntry& e, const Options& o) {
    return lzh::encodeNameAs(path, o.writeNames).bytes.size() +
           (e.entry.type == lzh::EntryType::Directory ? 1 : 0);
}

}  // namespace

void prepareStoredNames(Collection& c, const Options& o) {
    for (CollectedEntry& e : c.entries) {
        if (o.systemNames != lzh::NameForm::Utf8) {
            e.entry.path = lzh::decodeNameFrom(e.entry.path, o.systemNames);
            e.entry.linkTarget = lzh::decodeNameFrom(e.entry.linkTarget, o.systemNames);
        }
        if (!o.cutNames || o.headerLevel != 0 || e.entry.type == lzh::EntryType::Symlink) continue;
        const size_t limit = lzh::level0PathLimit(o.generic);
        std::string& path = e.entry.path;
        if (level0Bytes(path, e, o) <= limit) continue;
        while (!path.empty() && level0Bytes(path, e, o) > limit) {
            // A whole character: its continuation bytes, then its first.
            while (!path.empty() && (static_cast<unsigned char>(path.back()) & 0xC0) == 0x80)
                path.pop_back();
            if (!path.empty()) path.pop_back();
        }
        while (!path.empty() && path.back() == '/') path.pop_back();  // no empty last part
        c.cut.push_back(path);
    }
}

}  // namespace archiver
