// recording_file_system.cpp - lookups pass through unrecorded (they change
// nothing); mkdir and delete are recorded with whether they were done.
#include "app/scenario/recording_file_system.h"

#include <cerrno>
#include <utility>

#include "platform/failure.h"

namespace app {

// Stands between an operation and another file system: lookups are forwarded unless their path is
// in a set that must fail, and changes go through one helper that writes the outcome after the
// attempt. The set is owned here; the real file system and the transcript are held by reference
// and must outlive this object.
RecordingFileSystem::RecordingFileSystem(platform::FileSystem& real,
                                         std::set<std::string> failLookups, Transcript& transcript)
    : real_(real), failLookups_(std::move(failLookups)), transcript_(transcript) {}

std::string RecordingFileSystem::lookup(const std::string& path, platform::LookupMask mask) {
    // The match is on the exact text: with "/a/b" in the set, "/a/b/" still reaches the real
    // lookup.
    if (failLookups_.count(path))
        throw platform::Failure(EIO, "lookup(" + path + "): injected failure");
    return real_.lookup(path, mask);
}

namespace {

template <class Change>
void recorded(Transcript& transcript, const char* event, const std::string& path, Change&& change) {
    Transcript::Line line = Transcript::event(event);
    line["path"] = path;
    try {
        change();
    } catch (const platform::Failure& failure) {
        line["done"] = false;
        line["error"] = failure.what();
        transcript.write(line);
        // Rethrown so that the caller meets the same failure as without the recording.
        throw;
    }
    line["done"] = true;
    transcript.write(line);
}

}  // namespace

void RecordingFileSystem::createFolder(const std::string& path) {
    recorded(transcript_, "mkdir", path, [&] { real_.createFolder(path); });
}

void RecordingFileSystem::deleteFile(const std::string& path) {
    recorded(transcript_, "delete", path, [&] { real_.deleteFile(path); });
}

}  // namespace app
