// byte_io.h - the byte streams every codec reads from and writes to.
//
// Codecs see only ByteSource/ByteSink, so the same decoder runs on a file, on a
// member inside an archive, or on a fuzzer's buffer. Calls move whole buffers,
// never single bytes: the bit reader and writer do their own buffering.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "lzh/common/crc16.h"
#include "lzh/common/error.h"
#include "lzh/os/unique_fd.h"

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
};

class ByteSink {
  public:
    virtual ~ByteSink() = default;
    virtual Status write(const uint8_t* data, size_t n) = 0;
    Status write(std::span<const uint8_t> s) { return write(s.data(), s.size()); }
};

// Reads n bytes at `offset` of fd by positioned reads, which leave the
// descriptor's own position alone; fewer only at the end of the file. `step`
// names the read in the error.
Expected<size_t> preadFull(int fd, uint8_t* buf, size_t n, uint64_t offset, IoStep step);

// A regular file opened for reading. Reads are unbuffered large reads.
class FileSource final : public SeekableSource {
  public:
    static Expected<FileSource> open(const std::filesystem::path& path);
    explicit FileSource(UniqueFd fd, uint64_t size) : fd_(std::move(fd)), size_(size) {}
    Expected<size_t> read(uint8_t* buf, size_t n) override;
    Status seek(uint64_t offset) override;
    uint64_t tell() const override { return pos_; }
    uint64_t size() const override { return size_; }
    int fd() const { return fd_.get(); }

  private:
    UniqueFd fd_;
    uint64_t size_ = 0;
    uint64_t pos_ = 0;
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

// Buffered writes to a file descriptor it does not own. flush() before close.
// Going back (RewritableSink) needs a regular file.
class FdSink final : public RewritableSink {
  public:
    explicit FdSink(int fd, size_t bufferSize = 1 << 18) : fd_(fd) { buf_.reserve(bufferSize); }
    Status write(const uint8_t* data, size_t n) override;
    Status flush();
    uint64_t written() const override { return written_ + buf_.size(); }
    // Starts the disk writes of the file each time `bytes` more went out (0:
    // never), so that a sync at the end finds little left to wait for.
    void startDiskWritesEvery(uint64_t bytes) { diskWritesEvery_ = bytes; }
    Status overwrite(uint64_t offset, std::span<const uint8_t> bytes) override;
    Status truncate(uint64_t offset) override;

  private:
    // Where the sink's first byte is in the file: written bytes end at the file position.
    Expected<uint64_t> start();

    void wrote(uint64_t n);

    int fd_;
    std::vector<uint8_t> buf_;
    uint64_t written_ = 0;
    uint64_t diskWritesEvery_ = 0;
    uint64_t diskWritesAt_ = 0;  // written_ when they were last started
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
// Writes all n bytes to fd, going on after short writes and signals; `step`
// names the write in the error.
Status writeAll(int fd, const uint8_t* p, size_t n, IoStep step);

}  // namespace lzh
