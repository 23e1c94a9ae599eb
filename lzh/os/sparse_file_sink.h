// sparse_file_sink.h - writes extracted data to a file, leaving holes where
// whole blocks are zero.
//
// A multi-GiB sparse file in an archive would otherwise come back as that many
// GiB of written zeros; skipping zero blocks with lseek keeps both the disk
// use and the time of such extractions close to the original's. Files on
// file systems without holes still read back the same bytes.
#pragma once

#include <cstdint>
#include <memory>

#include "lzh/common/byte_io.h"
#include "lzh/common/error.h"

namespace lzh {

class SparseFileSink final : public ByteSink {
  public:
    explicit SparseFileSink(int fd);
    // The file is to hold exactly `size` bytes, or be thrown away: where the
    // file system can, its blocks are taken a few MiB ahead of the writes,
    // each time in one step instead of block by block as they come (a fifth
    // of a large file's write time), and given back where zero blocks are
    // skipped, so that the file is as sparse and takes at most those few MiB
    // more meanwhile. Not in the stub, which writes as it always did.
    void expect(uint64_t size) { expected_ = size; }
    Status write(const uint8_t* data, size_t n) override;
    // Writes what is buffered and gives the file its full length (a trailing
    // hole is not written by anything else). Call once, at the end.
    Status finish();
    uint64_t written() const { return size_; }

  private:
    static constexpr size_t kBlock = 1 << 16;
    // Blocks taken ahead at a time.
    static constexpr uint64_t kAhead = uint64_t{32} << 20;

    Status emit(const uint8_t* p, size_t n);
    // Before n bytes of data are written at at_, and n zero bytes skipped
    // there: expect()'s blocks taken, given back.
    void takeAhead(size_t n);
    void giveBack(size_t n);

    int fd_;
    std::unique_ptr<uint8_t[]> buf_;
    size_t used_ = 0;
    uint64_t size_ = 0;
    bool endsInHole_ = false;
    uint64_t expected_ = 0;  // expect()'s size
    uint64_t at_ = 0;        // the file's position (not kept in the stub)
    uint64_t takenTo_ = 0;   // blocks up to here may have been taken
    bool taking_ = true;     // until the file system says it cannot
};

}  // namespace lzh
