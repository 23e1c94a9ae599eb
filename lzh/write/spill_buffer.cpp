// spill_buffer.cpp - memory first, then an unlinked temporary file.
#include "lzh/write/spill_buffer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lzh/os/fd_sink.h"
#include "lzh/os/file_source.h"

namespace lzh {
namespace {

// Gathers written bytes in a vector and, once they pass the memory limit, moves them to a nameless
// file that later writes reach in batches. reader() flushes the last batch, then returns a source
// over the file, or over the vector if no file was needed. A buffer made by referTo() starts with
// its file in place and refuses writes, so reading goes straight to that file.
class FdRangeSource final : public ByteSource {
  public:
    FdRangeSource(int fd, uint64_t size) : fd_(fd), left_(size) {}
    Expected<size_t> read(uint8_t* buf, size_t n) override {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(n, left_));
        auto got = preadFull(fd_, buf, want, pos_, IoStep::ReadTemp);
        if (!got) return got;
        // Coming up short means the file ended before its recorded size, as when a referred-to
        // source file has shrunk, so this is an error and not an early end of data.
        if (*got < want) return truncated(Fault::SpillShorterThanWritten);
        pos_ += *got;
        left_ -= *got;
        return got;
    }

  private:
    int fd_;
    uint64_t left_;
    uint64_t pos_ = 0;
};

}  // namespace

Expected<UniqueFd> openAnonymousFile(const std::filesystem::path& dirIn) {
    std::filesystem::path dir = dirIn;
    if (dir.empty()) {
        const char* t = std::getenv("TMPDIR");
        dir = (t && *t) ? t : "/tmp";
    }
#ifdef O_TMPFILE
    UniqueFd fd(::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (fd) return fd;
    // These codes can mean that O_TMPFILE is not supported here, so the named way is tried; any
    // other error ends the call.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != ENOENT && errno != EINVAL)
        return ioError(IoStep::CreateTemp, errno, dir.string());
#endif
    // mkostemp writes the chosen name over the X's, so the text must be modifiable, and unlink
    // then uses the result.
    std::string tmpl = (dir / "tolvek-spill-XXXXXX").string();
    UniqueFd fd2(::mkostemp(tmpl.data(), O_CLOEXEC));
    if (!fd2) return ioError(IoStep::CreateTemp, errno, dir.string());
    ::unlink(tmpl.c_str());
    return fd2;
}

SpillBuffer::SpillBuffer(std::filesystem::path dir, size_t memoryLimit, size_t pendingLimit)
    : dir_(std::move(dir)), memoryLimit_(memoryLimit), pendingLimit_(pendingLimit) {}

std::unique_ptr<SpillBuffer> SpillBuffer::referTo(UniqueFd fd, uint64_t size) {
    auto b = std::make_unique<SpillBuffer>();
    b->fd_ = std::move(fd);
    b->size_ = size;
    b->fileBytes_ = size;
    b->referenced_ = true;
    return b;
}

Status SpillBuffer::write(const uint8_t* data, size_t n) {
    if (referenced_) return invalidRequest(Fault::SpillIsFile);
    mem_.insert(mem_.end(), data, data + n);
    size_ += n;
    if (!fd_) {
        // Exactly memoryLimit_ bytes still stay in memory; one more moves everything.
        if (mem_.size() > memoryLimit_) return moveToFile();
        return {};
    }
    if (mem_.size() >= pendingLimit_) return flushPending();
    return {};
}

Status SpillBuffer::moveToFile() {
    auto fd = openAnonymousFile(dir_);
    if (!fd) return std::move(fd).error();
    fd_ = std::move(*fd);
    auto s = flushPending();
    // clear() keeps the vector's capacity, so this asks for the memory back.
    mem_.shrink_to_fit();
    return s;
}

Status SpillBuffer::flushPending() {
    if (auto s = writeAll(fd_.get(), mem_.data(), mem_.size(), IoStep::WriteTemp); !s) return s;
    // Keeps fileBytes_ + mem_.size() equal to size_.
    fileBytes_ += mem_.size();
    mem_.clear();
    return {};
}

Expected<std::unique_ptr<ByteSource>> SpillBuffer::reader() {
    if (!fd_) return std::unique_ptr<ByteSource>(std::make_unique<MemorySource>(mem_));
    if (!mem_.empty())
        if (auto s = flushPending(); !s) return std::move(s).error();
    return std::unique_ptr<ByteSource>(std::make_unique<FdRangeSource>(fd_.get(), fileBytes_));
}

}  // namespace lzh
