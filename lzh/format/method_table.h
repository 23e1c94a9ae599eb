// method_table.h - every method the engine knows, one row each: its id, its
// decoder, whether the encoder writes it, and for -lh4-..-lh7- the parameters
// that are all the members of that family differ in. Every lookup of a
// method reads these rows.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "lzh/common/byte_io.h"
#include "lzh/common/error.h"
#include "lzh/common/progress.h"
#include "lzh/format/lh_format.h"

namespace lzh {

// Lk7 is LHark's -lh7-, which its headers call -lh7- (header_reader.cpp tells it apart).
enum class Method { Lh0, Lh1, Lh4, Lh5, Lh6, Lh7, Lhx, Lk7, Lhd, Lzs, Lz4, Lz5, Pm0, Pm1, Pm2 };

// How a family member codes match lengths and distances after the C and P
// symbols: LHA's way (-lh4-..-lh7-, -lhx-) or LHark's.
enum class LhItemCoding { Lha, Lhark };

// The static-Huffman LZ77 family's parameters.
struct LhParams {
    int dictBits;   // window = 1 << dictBits
    int np;         // number of position codes that name a distance
    int pbit;       // bits of the P-table length field
    int pTableMax;  // most P lengths a block may list: np for LHA's own methods, which
                    // refuse more; the later ones take what their field can say
    int nc = kNC;   // literal/length symbols
    LhItemCoding coding = LhItemCoding::Lha;
};

struct MethodRow;

// Decodes one member's data (`in` already limited to it) into exactly
// `originalSize` bytes.
using DecodeFn = Status (*)(const MethodRow& row, ByteSource& in, uint64_t originalSize,
                            ByteSink& out, const ProgressFn& progress);

struct MethodRow {
    Method method;
    std::string_view id;  // "-lh5-"
    DecodeFn decode;
    bool encodes;        // the encoder writes it
    const LhParams* lh;  // -lh4-..-lh7-, else nullptr
};

// The row of m; every Method has one.
const MethodRow& methodRow(Method m) noexcept;
// The row named by a 5-byte id, or nullptr when it is unknown.
const MethodRow* methodRow(std::string_view id) noexcept;

inline std::optional<Method> methodFromId(std::string_view id) noexcept {
    const MethodRow* r = methodRow(id);
    return r ? std::optional<Method>(r->method) : std::nullopt;
}
inline std::string_view methodId(Method m) noexcept { return methodRow(m).id; }
// The -lh4-..-lh7- parameters of m, or nullptr for other methods.
inline const LhParams* lhParams(Method m) noexcept { return methodRow(m).lh; }

}  // namespace lzh
