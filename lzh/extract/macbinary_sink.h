// macbinary_sink.h - the data fork of a member the classic Mac tool stored as
// MacBinary (a 128-byte header, the data fork, the resource fork).
//
// MacBinary has no magic number, so a header is taken as one only when every
// field passes a strict check against the member itself (its name, its size,
// its time); anything else is passed on byte for byte.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "lzh/common/byte_io.h"
#include "lzh/common/error.h"
#include "lzh/format/member.h"

namespace lzh {

inline constexpr size_t kMacBinaryHeaderBytes = 128;

// The data fork's length when `header` (the first 128 bytes of `m`'s data) is
// a MacBinary header that fits `m`; nullopt when it is not one.
std::optional<uint32_t> macBinaryDataFork(std::span<const uint8_t> header, const Member& m);

// True for members whose data may start with a MacBinary header.
bool mayHoldMacBinary(const Member& m);

// Passes on what `m` stores, or only its data fork when the data starts with a
// MacBinary header. The caller's CRC check still sees every stored byte.
class MacBinarySink final : public ByteSink {
  public:
    MacBinarySink(ByteSink& out, const Member& m) : out_(out), member_(m) {}
    Status write(const uint8_t* data, size_t n) override;
    // Passes on a short start that never reached a whole header. Call once, at the end.
    Status finish();
    // The data fork's length when the data was MacBinary; nullopt when it was passed on whole.
    std::optional<uint64_t> dataForkBytes() const { return dataFork_; }

  private:
    ByteSink& out_;
    const Member& member_;
    std::vector<uint8_t> head_;
    bool decided_ = false;
    std::optional<uint64_t> forkLeft_;  // bytes of the data fork still to pass on
    std::optional<uint64_t> dataFork_;
};

}  // namespace lzh
