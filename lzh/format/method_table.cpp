// method_table.cpp - the rows, and the adapters that give every decoder one shape.
#include "lzh/format/method_table.h"

#include "lzh/decode/lh1_decoder.h"
#include "lzh/decode/lh_decoder.h"
#include "lzh/decode/lz5_decoder.h"
#include "lzh/decode/lzs_decoder.h"
#include "lzh/decode/pm1_decoder.h"
#include "lzh/decode/pm2_decoder.h"
#include "lzh/decode/stored_decoder.h"

namespace lzh {
namespace {

constexpr LhParams kLh4{12, 14, 4, 14};
constexpr LhParams kLh5{13, 14, 4, 14};
constexpr LhParams kLh6{15, 16, 5, 16};
constexpr LhParams kLh7{16, 17, 5, 17};
// -lhx-: -lh7-'s stream with a window of up to 2^19 bytes, as lhasa reads it.
constexpr LhParams kLhx{19, 20, 5, 31};
// LHark: 32 position classes reach 64 KiB; its P-length field is 6 bits wide.
constexpr LhParams kLk7{16, 32, 6, 63, kLharkNC, LhItemCoding::Lhark};

template <Status (*F)(ByteSource&, uint64_t, ByteSink&, const ProgressFn&)>
Status plain(const MethodRow&, ByteSource& in, uint64_t originalSize, ByteSink& out,
             const ProgressFn& progress) {
    return F(in, originalSize, out, progress);
}

Status lhFamily(const MethodRow& row, ByteSource& in, uint64_t originalSize, ByteSink& out,
                const ProgressFn& progress) {
    return decodeLh(*row.lh, in, originalSize, out, progress);
}

// A folder entry has no data.
Status folder(const MethodRow&, ByteSource&, uint64_t, ByteSink&, const ProgressFn&) { return {}; }

constexpr MethodRow kRows[] = {
    {Method::Lh0, "-lh0-", plain<decodeStored>, false, nullptr},
    {Method::Lh1, "-lh1-", plain<decodeLh1>, true, nullptr},
    {Method::Lh4, "-lh4-", lhFamily, false, &kLh4},
    {Method::Lh5, "-lh5-", lhFamily, true, &kLh5},
    {Method::Lh6, "-lh6-", lhFamily, true, &kLh6},
    {Method::Lh7, "-lh7-", lhFamily, true, &kLh7},
    {Method::Lhx, "-lhx-", lhFamily, false, &kLhx},
    {Method::Lk7, "-lk7-", lhFamily, false, &kLk7},
    {Method::Lhd, "-lhd-", folder, false, nullptr},
    {Method::Lzs, "-lzs-", plain<decodeLzs>, false, nullptr},
    {Method::Lz4, "-lz4-", plain<decodeStored>, false, nullptr},
    {Method::Lz5, "-lz5-", plain<decodeLz5>, false, nullptr},
    {Method::Pm0, "-pm0-", plain<decodeStored>, false, nullptr},
    {Method::Pm1, "-pm1-", plain<decodePm1>, false, nullptr},
    {Method::Pm2, "-pm2-", plain<decodePm2>, false, nullptr},
};

// The rows are in the enum's order, so a Method indexes them.
constexpr bool rowsFollowTheEnum() {
    for (size_t i = 0; i < std::size(kRows); ++i)
        if (static_cast<size_t>(kRows[i].method) != i) return false;
    return true;
}
static_assert(rowsFollowTheEnum());
static_assert(std::size(kRows) == static_cast<size_t>(Method::Pm2) + 1);

}  // namespace

const MethodRow& methodRow(Method m) noexcept { return kRows[static_cast<size_t>(m)]; }

const MethodRow* methodRow(std::string_view id) noexcept {
    for (const auto& r : kRows)
        if (r.id == id) return &r;
    return nullptr;
}

}  // namespace lzh
