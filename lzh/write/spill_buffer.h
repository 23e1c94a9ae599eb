// spill_buffer.h - a byte sink that keeps small contents in memory and moves
// larger ones to an unlinked temporary file, readable back as a ByteSource.
//
// Compressed members wait here until the archive writer copies them out, so the
// memory a member costs stays below the limit whatever its size. The file is
// created with O_TMPFILE (or mkstemp + unlink), so it never has a name that a
// crash could leave behind. A buffer may also refer to bytes of an open source
// file instead (a large member stored as -lh0-), which are re-read when copied.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "lzh/common/byte_io.h"
#include "lzh/common/error.h"
#include "lzh/os/unique_fd.h"

namespace lzh {

// A file of no name in `dir` ($TMPDIR or /tmp when empty), open for reading
// and writing: O_TMPFILE, or mkstemp and unlink where that is not supported.
Expected<UniqueFd> openAnonymousFile(const std::filesystem::path& dir);

inline constexpr size_t kDefaultSpillMemory = size_t{4} << 20;
// Once in the file, writes wait in memory until there is this much of them.
inline constexpr size_t kDefaultSpillPending = size_t{1} << 20;

class SpillBuffer final : public ByteSink {
  public:
    // dir: where the temporary file goes (empty: $TMPDIR or /tmp).
    explicit SpillBuffer(std::filesystem::path dir = {}, size_t memoryLimit = kDefaultSpillMemory,
                         size_t pendingLimit = kDefaultSpillPending);
    // The first `size` bytes of an open file, which the buffer keeps open.
    static std::unique_ptr<SpillBuffer> referTo(UniqueFd fd, uint64_t size);

    SpillBuffer(const SpillBuffer&) = delete;
    SpillBuffer& operator=(const SpillBuffer&) = delete;

    Status write(const uint8_t* data, size_t n) override;
    uint64_t size() const { return size_; }
    bool inMemory() const { return !fd_; }

    // A reader over the whole content; call after the last write. The buffer
    // must outlive it.
    Expected<std::unique_ptr<ByteSource>> reader();

  private:
    Status moveToFile();
    Status flushPending();

    std::filesystem::path dir_;
    size_t memoryLimit_;
    size_t pendingLimit_;
    std::vector<uint8_t> mem_;  // all content while in memory; pending writes after
    UniqueFd fd_;
    uint64_t size_ = 0;
    uint64_t fileBytes_ = 0;   // bytes already in the file
    bool referenced_ = false;  // fd_ is someone else's data, read-only
};

}  // namespace lzh
