// file_workers.h - the files the extractor may leave to other threads.
//
// The extractor settles a file's name, its folder and its place in the report
// in archive order, then offers the file here before writing it itself:
// file_workers.cpp decodes and writes small files on workers (worker_files.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "lzh/common/byte_io.h"
#include "lzh/common/error.h"
#include "lzh/common/progress.h"
#include "lzh/extract/output_tree.h"
#include "lzh/format/member.h"

namespace lzh {

// A file as the extractor offers it: its name claimed, its folder open.
struct FileOffer {
    size_t entry;  // in the report
    const Member& member;
    std::span<const std::string> parts;  // the name, component by component
    OutputTree::Folder& dir;             // taken along when the file is
    uint32_t mode;
    std::optional<int64_t> mtime;
    bool replacing;  // to replace a file of that name
};

class FileWorkers {
  public:
    enum class Took {
        No,    // the extractor writes it
        Yes,   // its outcome reaches the report by the time finishAll() returns
        Stop,  // the progress callback asked to stop; the file failed as cancelled
    };

    virtual ~FileWorkers() = default;

    virtual Took take(const FileOffer& f) = 0;
    // Before a folder is made or opened on `components`: a file taken under
    // one of those names is named first, as it would be on one thread, so
    // that the folder meets the file and not the other way round.
    virtual void settleOn(std::span<const std::string> components) = 0;
    // Every file taken is named, or has failed.
    virtual void finishAll() = 0;
};

struct FileWorkersSetup {
    OutputTree& tree;
    SeekableSource& archive;  // where the members' data is read
    const ProgressFn& progress;
    // Once for every file taken, when its outcome is final: its entry in the
    // report, and nothing or why it failed. Called on the extractor's
    // thread, from the calls above.
    std::function<void(size_t entry, Status outcome)> settled;
    // The most files in flight at once, each holding descriptors: fewer
    // where the limit leaves few, none (every file written by the
    // extractor) where it leaves none to spare.
    size_t filesInFlight = SIZE_MAX;
};

std::unique_ptr<FileWorkers> makeFileWorkers(FileWorkersSetup setup);

}  // namespace lzh
