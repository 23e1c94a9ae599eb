// worker_files.h - small files decoded, written and named on worker threads.
//
// Tiny files are mostly the file system's work, which scales with threads
// where one thread cannot keep up. The extractor settles a file's name, its
// folder and its place in the report in archive order; file_workers.cpp hands
// it out with the next number; a worker decodes it, checks it, writes it
// unnamed and stamps it. Names are given strictly in the order of those
// numbers, by whichever worker finishes the one due, so no thread waits for
// another and which member keeps a contested name is decided as on one thread.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "lzh/common/byte_io.h"
#include "lzh/common/error.h"
#include "lzh/extract/output_tree.h"
#include "lzh/format/member.h"
#include "lzh/os/worker_pool.h"

namespace lzh {

// A small file whose name, folder and place in the report are settled.
struct SettledFile {
    size_t entry;  // in the report
    Member member;
    OutputTree::Folder dir;  // holds the folder open until the file is named
    std::string name;
    std::string claimed;  // the whole name, "/a/b"
    uint32_t mode;
    std::optional<int64_t> mtime;
};

class InOrderNaming;

class FileTask final : public PoolTask {
  public:
    FileTask(OutputTree& tree, InOrderNaming& naming, uint64_t number, SettledFile f,
             std::vector<uint8_t> packed);
    void run() override;

    // Once run and every earlier file is named: the outcome (an error, or the
    // file named), and whether the file could not be made here (the file
    // system refused unnamed files, or no descriptor was free), in which
    // case `data` holds the decoded bytes for the caller to write.
    Status status() const { return status_; }
    bool needsName() const { return status_ && !made_; }

    const SettledFile settled;
    MemorySink data;

  private:
    friend class InOrderNaming;
    void giveName();

    OutputTree& tree_;
    InOrderNaming& naming_;
    const uint64_t number_;
    std::vector<uint8_t> packed_;
    Status status_;
    OutputTree::NewFile file_;
    bool made_ = false;
};

class InOrderNaming {
  public:
    // More than the files ever handed out and not yet taken back.
    static constexpr size_t kSlots = 256;

    // `t` is done with; names it and each later one already waiting, in order.
    void ready(FileTask& t);

  private:
    std::mutex mu_;
    uint64_t next_ = 0;  // the number of the file to name next
    bool naming_ = false;
    std::array<FileTask*, kSlots> waiting_{};
};

// Writes `data` into `file` and stamps it with `mtime`; on failure drops the file.
Status fillFile(int dir, OutputTree::NewFile& file, std::span<const uint8_t> data,
                std::optional<int64_t> mtime);

}  // namespace lzh
