// command_update.cpp - what `u` adds: only files newer than their members.
//
// `u` is `a` with this filter between collecting the files and planning the
// write: a file whose member in the archive is at least as new is left out,
// so that member is copied unchanged; everything else is added or replaced as
// `a` does it. Times are compared to the second, as headers store them.
#include <map>
#include <set>

#include "archiver/commands.h"
#include "archiver/file_collection.h"

namespace archiver {
namespace {

// Leaves out of `collection` every file whose member in the archive is at
// least as new (by modification time); folders and links go the same way.
// Returns how many were left out.
size_t keepOnlyNewer(Collection& collection, const std::vector<lzh::Member>& stored) {
    std::map<std::string, int64_t> storedTime;
    for (const lzh::Member& m : stored)
        if (m.mtime) storedTime[m.path] = *m.mtime;
    Collection newer;
    newer.skipped = std::move(collection.skipped);
    newer.liveTemps = std::move(collection.liveTemps);
    size_t left = 0;
    std::set<std::string> kept;
    for (CollectedEntry& c : collection.entries) {
        auto it = storedTime.find(c.entry.path);
        if (it != storedTime.end() && it->second >= c.entry.mtime) {
            ++left;
            continue;
        }
        newer.totalBytes += c.size;
        kept.insert(c.entry.path);
        newer.entries.push_back(std::move(c));
    }
    // Names cut to fit are said for what is stored now, not for what stays.
    for (std::string& name : collection.cut)
        if (kept.count(name) != 0) newer.cut.push_back(std::move(name));
    collection = std::move(newer);
    return left;
}

}  // namespace

int runUpdate(const Options& o, ProgressTracker& progress, Report& report) {
    return runAdding(o, progress, report, keepOnlyNewer);
}

}  // namespace archiver
