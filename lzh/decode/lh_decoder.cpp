// lh_decoder.cpp - a whole -lh4-..-lh7- member through the flat window.
#include "lzh/decode/lh_decoder.h"

#include "lzh/decode/lh_block_decoder.h"

namespace lzh {
namespace {

using detail::LhaItems;
using detail::LharkItems;
using detail::LhItems;

template <class Items>
Status decodeItems(const LhParams& params, ByteSource& in, uint64_t originalSize, ByteSink& out,
                   const ProgressFn& progress) {
    BitReader br(in);
    // Keeping as much history as the position code can name makes every
    // distance a safe copy (-lh4-'s code names twice its 4 KiB window).
    OutputWindow win(Items::history(params), ' ', out);
    LhItems<Items> items(params, br);
    return decodeFlat(br, win, originalSize, progress, items);
}

}  // namespace

Status decodeLh(const LhParams& params, ByteSource& in, uint64_t originalSize, ByteSink& out,
                const ProgressFn& progress) {
    static_assert(kMaxPositionCodes <= detail::kMaxPtLengths && kNT <= detail::kMaxPtLengths);
    if (params.coding == LhItemCoding::Lhark)
        return decodeItems<LharkItems>(params, in, originalSize, out, progress);
    return decodeItems<LhaItems>(params, in, originalSize, out, progress);
}

}  // namespace lzh
