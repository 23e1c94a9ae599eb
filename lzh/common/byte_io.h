// byte_io.h - the byte streams every codec reads from and writes to.
//
// Codecs see only ByteSource/ByteSink, so the same decoder runs on a file, on a
// member inside an archive, or on a fuzzer's buffer. Calls move whole buffers,
// never single bytes: the bit reader and writer do their own buffering. The
// streams over the system's files are in lzh/os/ (file_source.h, fd_sink.h),
// so that this half builds for any system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "lzh/common/crc16.h"
#include "lzh/common/error.h"

namespace lzh {

class ByteSource {
  public:
    virtual ~ByteSource() = default;
    // Reads up to n bytes into buf; 0 means the end. Never returns a short
    // count unless the end (or a limit) has been reached.
    virtual Expected<size_t> read(uint8_t* buf, size_t n) = 0;
};

class SeekableSource : public ByteSource {
  public:
    virtual Status seek(uint64_t offset) = 0;
    virtual uint64_t tell() const = 0;
    virtual uint64_t size() const = 0;

    // Where the bytes are those of an open file from some offset on: reads
    // by position, which several threads may make at once, need no seek.
    struct InFile {
        int fd;
        uint64_t offset;  // of byte 0
    };
    virtual std::optional<InFile> inFile() const { return std::nullopt; }
};

class ByteSink {
  public:
    virtual ~ByteSink() = default;
    virtual Status write(const uint8_t* data, size_t n) = 0;
    Status write(std::span<const uint8_t> s) { return write(s.data(), s.size()); }
    // True when what it is given goes nowhere (NullSink): no thread is worth
    // starting to write it.
    virtual bool discards() const { return false; }
};

// A sink in front of another that may hold bytes back until finish().
class FinishingSink : public ByteSink {
  public:
    virtual Status finish() = 0;
};

// A view of bytes that the caller keeps alive.
class MemorySource final : public SeekableSource {
  public:
    explicit MemorySource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    Expected<size_t> read(uint8_t* buf, size_t n) override;
    Status seek(uint64_t offset) override;
    uint64_t tell() const override { return pos_; }
    uint64_t size() const override { return bytes_.size(); }

  private:
    std::span<const uint8_t> bytes_;
    uint64_t pos_ = 0;
};

// At most `limit` bytes of another source: one member's data inside an archive.
// Reading past the limit gives the end; an inner end before it is Truncated.
class LimitedSource final : public ByteSource {
  public:
    LimitedSource(ByteSource& inner, uint64_t limit) : inner_(inner), left_(limit) {}
    Expected<size_t> read(uint8_t* buf, size_t n) override;
    uint64_t remaining() const { return left_; }

  private:
    ByteSource& inner_;
    uint64_t left_;
};

// A sink that can go back over what it wrote: a header written before the
// data it describes is known, put right afterwards. Offsets count from the
// sink's first byte.
class RewritableSink : public ByteSink {
  public:
    virtual uint64_t written() const = 0;
    // Replaces bytes already written; never writes past written().
    virtual Status overwrite(uint64_t offset, std::span<const uint8_t> bytes) = 0;
    // Drops everything from `offset` on; the next write goes there.
    virtual Status truncate(uint64_t offset) = 0;
};

class MemorySink final : public ByteSink {
  public:
    Status write(const uint8_t* data, size_t n) override {
        bytes.insert(bytes.end(), data, data + n);
        return {};
    }
    std::vector<uint8_t> bytes;
};

// Discards what it is given: testing an archive, whose reader keeps the
// CRC-16 itself, and measuring what an encoding would write.
class NullSink final : public ByteSink {
  public:
    Status write(const uint8_t*, size_t) override { return {}; }
    bool discards() const override { return true; }
};

// Passes bytes on while keeping their CRC-16 and count.
class CrcSink final : public ByteSink {
  public:
    explicit CrcSink(ByteSink& inner) : inner_(inner) {}
    Status write(const uint8_t* data, size_t n) override {
        crc.update(data, n);
        count += n;
        return inner_.write(data, n);
    }
    Crc16 crc;
    uint64_t count = 0;

  private:
    ByteSink& inner_;
};

// Reads until n bytes or the end; returns how many were read.
Expected<size_t> readFully(ByteSource& src, uint8_t* buf, size_t n);

}  // namespace lzh
