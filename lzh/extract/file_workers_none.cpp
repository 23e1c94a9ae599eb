// file_workers_none.cpp - the one-thread build's workers: none, so the
// extractor writes every file itself. The self-extracting stub links this
// instead of file_workers.cpp and carries no thread support.
#include "lzh/extract/file_workers.h"

namespace lzh {
namespace {

class NoFileWorkers final : public FileWorkers {
  public:
    Took take(const FileOffer&) override { return Took::No; }
    void settleOn(std::span<const std::string>) override {}  // nothing taken
    void finishAll() override {}
};

}  // namespace

std::unique_ptr<FileWorkers> makeFileWorkers(FileWorkersSetup) {
    return std::make_unique<NoFileWorkers>();
}

}  // namespace lzh
