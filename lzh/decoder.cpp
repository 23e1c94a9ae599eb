// decoder.cpp - picks the codec for a method and copies stored data.
#include "lzh/decoder.h"

#include <algorithm>
#include <memory>

#include "lzh/lh1_decoder.h"
#include "lzh/lh_decoder.h"
#include "lzh/lz5_decoder.h"
#include "lzh/lzs_decoder.h"
#include "lzh/pm1_decoder.h"
#include "lzh/pm2_decoder.h"

namespace lzh {
namespace {

// Decodes one archive member by its method. decodeMember caps the input at the packed size, wraps
// a given progress callback so that its reports fit that size, and passes both to decodeLimited,
// which picks the decoder: lhParams is asked first, then a switch covers the rest. Stored methods
// are copied here in pieces. canDecode answers from a list of its own, so a method added to the
// dispatch has to be added there too.
constexpr size_t kCopyChunk = 1 << 16;

Status copyStored(ByteSource& in, uint64_t originalSize, ByteSink& out,
                  const ProgressFn& progress) {
    auto buf = std::make_unique<uint8_t[]>(kCopyChunk);
    uint64_t left = originalSize;
    // originalSize ends the loop, not the end of the input: packed bytes beyond it stay unread.
    while (left > 0) {
        size_t want = static_cast<size_t>(std::min<uint64_t>(left, kCopyChunk));
        auto got = readFully(in, buf.get(), want);
        if (!got) return got.status();
        if (*got == 0)
            return Error{
                ErrorKind::Truncated, "格納されたデータが項目の終わりより前で尽きています", 0, {}};
        if (auto s = out.write(buf.get(), *got); !s) return s;
        left -= *got;
        if (!reportProgress(progress, *got))
            return Error{ErrorKind::Cancelled, "中止しました", 0, {}};
    }
    return {};
}

}  // namespace

// A method without a case leaves the switch and gives false. Lh4 to Lh7 have no case in
// decodeLimited, so the answer for them relies on lhParams knowing them.
bool canDecode(Method m) noexcept {
    switch (m) {
        case Method::Lh0:
        case Method::Lhd:
        case Method::Lz4:
        case Method::Pm0:
        case Method::Lh1:
        case Method::Lh4:
        case Method::Lh5:
        case Method::Lh6:
        case Method::Lh7:
        case Method::Lzs:
        case Method::Lz5:
        case Method::Pm1:
        case Method::Pm2:
            return true;
    }
    return false;
}

namespace {

Status decodeLimited(Method m, LimitedSource& data, uint64_t originalSize, ByteSink& out,
                     const ProgressFn& progress) {
    if (const LhParams* p = lhParams(m)) return decodeLh(*p, data, originalSize, out, progress);
    switch (m) {
        case Method::Lh0:
        case Method::Lz4:
        case Method::Pm0:
            return copyStored(data, originalSize, out, progress);
        case Method::Lhd:
            // Succeeds without reading or writing anything, whatever originalSize says.
            return {};
        case Method::Lh1:
            return decodeLh1(data, originalSize, out, progress);
        case Method::Lzs:
            return decodeLzs(data, originalSize, out, progress);
        case Method::Lz5:
            return decodeLz5(data, originalSize, out, progress);
        case Method::Pm1:
            return decodePm1(data, originalSize, out, progress);
        case Method::Pm2:
            return decodePm2(data, originalSize, out, progress);
        default:
            return Error{ErrorKind::UnsupportedMethod,
                         "圧縮方式 " + std::string(methodId(m)) + " を展開する手段がありません",
                         0,
                         {}};
    }
}

}  // namespace

Status decodeMember(Method m, ByteSource& in, uint64_t packedSize, uint64_t originalSize,
                    ByteSink& out, const ProgressFn& progress) {
    LimitedSource data(in, packedSize);
    // An empty callback goes through unwrapped, because the lambda below would call it untested.
    if (!progress) return decodeLimited(m, data, originalSize, out, progress);
    // A decoder reports what its reader has taken in, which at the end is short
    // of the member by what it buffered or never needed (and may pass it by
    // the zeros fed after the end): the reports here add up to packedSize.
    uint64_t told = 0;
    ProgressFn counted = [&](uint64_t delta) {
        // With packedSize 100 and 90 already told, a delta of 16 is cut to 10 and later ones to 0,
        // so told never passes packedSize and the subtraction cannot wrap.
        delta = std::min(delta, packedSize - told);
        told += delta;
        return progress(delta);
    };
    Status s = decodeLimited(m, data, originalSize, out, counted);
    // Only a successful decode gets this closing report; refusing it still turns the result into a
    // cancellation, although the output is already written.
    if (s && told < packedSize && !progress(packedSize - told))
        return Error{ErrorKind::Cancelled, "cancelled", 0, {}};
    return s;
}

}  // namespace lzh
