// fuzz_reader.cpp - libFuzzer target over the whole reading side.
//
// An input is either an archive (header parsing at every level, the SFX scan,
// the guess of the names' encoding, the search past damage, and every member
// decoded with its CRC checked) or, when its first byte is
// 0xF0 or more, a raw stream for one decoder picked by that byte. Output is
// discarded; a sink that refuses more than kMaxOutput bytes keeps a few
// input bytes from asking for gigabytes.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "lzh/decode/decoder.h"
#include "lzh/read/archive_reader.h"

namespace {

constexpr uint64_t kMaxOutput = 8u << 20;
constexpr int kMaxMembers = 256;
constexpr uint8_t kRawStreamMark = 0xF0;

class CappedSink final : public lzh::ByteSink {
  public:
    lzh::Status write(const uint8_t*, size_t n) override {
        if ((count_ += n) > kMaxOutput) return lzh::ioError(lzh::IoStep::Write, EFBIG);
        return {};
    }

  private:
    uint64_t count_ = 0;
};

constexpr lzh::Method kMethods[] = {
    lzh::Method::Lh0, lzh::Method::Lh1, lzh::Method::Lh4, lzh::Method::Lh5, lzh::Method::Lh6,
    lzh::Method::Lh7, lzh::Method::Lzs, lzh::Method::Lz5, lzh::Method::Pm0, lzh::Method::Pm1,
    lzh::Method::Pm2, lzh::Method::Lhx, lzh::Method::Lk7,
};

void fuzzRawStream(const uint8_t* data, size_t size) {
    if (size < 3) return;
    lzh::Method m = kMethods[(data[0] - kRawStreamMark) % std::size(kMethods)];
    uint64_t originalSize =
        (static_cast<uint64_t>(data[1]) | static_cast<uint64_t>(data[2]) << 8) * 16;
    lzh::MemorySource src(std::span<const uint8_t>(data + 3, size - 3));
    CappedSink sink;
    (void)lzh::decodeMember(m, src, size - 3, originalSize, sink);
}

// Strictly, and read on past damage as listing and extracting do (the
// search for the next sound header is as exposed as the headers).
void fuzzArchive(const uint8_t* data, size_t size, bool salvage) {
    lzh::ReadOptions options;
    options.salvage = salvage;
    auto reader = lzh::ArchiveReader::fromSource(
        std::make_unique<lzh::MemorySource>(std::span<const uint8_t>(data, size)), options);
    if (!reader) return;
    for (int i = 0; i < kMaxMembers; ++i) {
        auto m = reader->next();
        if (!m || !*m) return;
        CappedSink sink;
        (void)reader->decode(**m, sink);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0 && data[0] >= kRawStreamMark)
        fuzzRawStream(data, size);
    else
        for (bool salvage : {false, true}) fuzzArchive(data, size, salvage);
    return 0;
}
