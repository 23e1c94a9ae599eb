// windows_file_source.h - a file of the system as a seekable source, and a
// buffered sink into one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lzh/common/byte_io.h"
#include "lzh/os/windows/unique_handle.h"

namespace lzh {

// Positioned reads (an offset in each call), so the handle's own position never matters.
class WindowsFileSource final : public SeekableSource {
  public:
    // `path` as the system takes it (longPath for any length).
    static Expected<WindowsFileSource> open(const std::wstring& path);
    WindowsFileSource(UniqueHandle h, uint64_t size) : h_(std::move(h)), size_(size) {}
    Expected<size_t> read(uint8_t* buf, size_t n) override;
    Status seek(uint64_t offset) override;
    uint64_t tell() const override { return pos_; }
    uint64_t size() const override { return size_; }

  private:
    UniqueHandle h_;
    uint64_t size_ = 0;
    uint64_t pos_ = 0;
};

// Buffered writes to a handle it does not own; finish() writes the rest.
class WindowsFileSink final : public ByteSink {
  public:
    explicit WindowsFileSink(HANDLE h) : h_(h) { buf_.reserve(kBufferSize); }
    Status write(const uint8_t* data, size_t n) override;
    Status finish();

  private:
    static constexpr size_t kBufferSize = 1 << 18;
    Status writeOut(const uint8_t* data, size_t n);

    HANDLE h_;
    std::vector<uint8_t> buf_;
};

}  // namespace lzh
