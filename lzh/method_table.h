// method_table.h - every method id the engine knows, and the parameters of the
// -lh4-..-lh7- family, which share one block codec and differ only in these.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace lzh {

enum class Method { Lh0, Lh1, Lh4, Lh5, Lh6, Lh7, Lhd, Lzs, Lz4, Lz5, Pm0, Pm1, Pm2 };

// One row of the static-Huffman LZ77 family.
struct LhParams {
    Method method;
    int dictBits;  // window = 1 << dictBits
    int np;        // number of position codes
    int pbit;      // bits of the P-table length field
};

inline constexpr int kMinMatch = 3;
inline constexpr int kMaxMatch = 256;
inline constexpr int kNC = 510;  // literal/length symbols
inline constexpr int kNT = 19;   // code-length symbols
inline constexpr int kCBit = 9;
inline constexpr int kTBit = 5;
inline constexpr int kMaxCodeLength = 16;

inline constexpr LhParams kLhParams[] = {
    {Method::Lh4, 12, 14, 4},
    {Method::Lh5, 13, 14, 4},
    {Method::Lh6, 15, 16, 5},
    {Method::Lh7, 16, 17, 5},
};

// The method named by a 5-byte id, or nullopt when it is unknown.
std::optional<Method> methodFromId(std::string_view id) noexcept;
std::string_view methodId(Method m) noexcept;
// The -lh4-..-lh7- row of m, or nullptr for other methods.
const LhParams* lhParams(Method m) noexcept;

}  // namespace lzh
