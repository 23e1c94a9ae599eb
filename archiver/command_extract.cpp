// command_extract.cpp - `e`: every member (or the named ones) below a folder.
//
// The safety rules are the engine's (extractor.h): nothing outside the folder,
// no file overwritten (kept and reported, result UNLHA_ERR_KEPT), every CRC
// checked. All headers are read before the folder is created, so an archive
// that is not one leaves nothing behind.
#include <sys/stat.h>

#include <cerrno>
#include <set>

#include "archiver/archive_open.h"
#include "archiver/command_failure.h"
#include "archiver/commands.h"
#include "archiver/extract_progress.h"
#include "archiver/extract_summary.h"

namespace archiver {
namespace fs = std::filesystem;
namespace {

// A member is chosen when it is named, or lies below a named folder.
bool chosen(const std::set<std::string>& names, const std::string& path) {
    if (names.empty() || names.count(path)) return true;
    for (size_t slash = path.find('/'); slash != std::string::npos;
         slash = path.find('/', slash + 1))
        if (names.count(path.substr(0, slash))) return true;
    return false;
}

void prepareDestination(std::string dest) {
    // "dir/" names the folder itself; without the slash a plain file there is
    // reported as such rather than as "not a directory" from deep inside.
    while (dest.size() > 1 && dest.back() == '/') dest.pop_back();
    struct stat st {};
    if (::stat(dest.c_str(), &st) == 0) {
        if (!S_ISDIR(st.st_mode))
            throw CommandFailure(UNLHA_ERR_IO, "展開先がフォルダーではありません", dest);
        return;
    }
    // Only the last level is made: a mistyped parent is an error, not a new tree.
    if (::mkdir(dest.c_str(), 0777) != 0) {
        if (errno == ENOENT)
            throw CommandFailure(UNLHA_ERR_NOT_FOUND, "展開先のフォルダーの親がありません", dest);
        throw failureFromError(lzh::ioError(errno, "mkdir"), dest);
    }
}

}  // namespace

int runExtract(const Options& o, ProgressTracker& progress, Report& report) {
    const std::string archiveName = o.paths[0];
    const std::string destName = o.paths.size() >= 2 ? o.paths[1] : std::string(".");
    std::set<std::string> names;
    for (size_t i = 2; i < o.paths.size(); ++i) {
        std::string n = o.paths[i];
        while (n.size() > 1 && n.back() == '/') n.pop_back();
        names.insert(n);
    }

    OpenedArchive opened = openArchive(archiveName);
    uint64_t total = 0;
    std::set<std::string> matched;
    for (const auto& m : readAllMembers(opened.reader, archiveName, progress)) {
        if (!chosen(names, m.path)) continue;
        total += m.packedSize;  // the decoders report compressed bytes read
        for (const auto& n : names)
            if (chosen({n}, m.path)) matched.insert(n);
    }
    for (const auto& n : names)
        if (!matched.count(n))
            throw CommandFailure(UNLHA_ERR_NOT_FOUND, "書庫にその名前のものがありません", n);

    prepareDestination(destName);
    progress.setTotal(total);
    progress.setCurrent(archiveName);  // not the last header read
    progress.pump(true);

    lzh::ExtractOptions options;
    if (!names.empty())
        options.select = [&](const lzh::Member& m) { return chosen(names, m.path); };
    followProgress(options, progress);
    lzh::ExtractReport r = lzh::extractArchive(opened.reader, destName, options);
    progress.pump(true);
    return summarizeExtract(r, false, archiveName, destName, report);
}

}  // namespace archiver
