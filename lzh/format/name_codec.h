// name_codec.h - entry names between the archive's bytes and UTF-8.
//
// Archives do not say how their names are encoded. Reading tries, in order: the
// UTF-16LE headers (0x44/0x45); bytes that are valid UTF-8 with some non-ASCII
// (Shift_JIS text almost never is); CP932; the raw bytes. Writing uses CP932 and
// says whether that lost anything, so the caller adds the UTF-16 headers; a
// name that is not UTF-8 (Linux names are bytes) is written as its bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lzh {

// An 8-bit name (one component or a "/"-joined path) to UTF-8.
std::string decodeLegacyName(std::string_view raw);

// An 8-bit path to UTF-8 with "/" between components. "\" separates when
// `backslashSeparates`, except where it is the second byte of a CP932
// character, which is judged before decoding so that a name CP932 cannot
// decode whole is still split where its writer split it. 0xFF separates only
// in the directory header 0x02, whose reader turns it into "/" first; in a
// name it is a byte of the name (Latin-1 "ÿ"), as other readers keep it.
std::string decodeLegacyPath(std::string_view raw, bool backslashSeparates);

// UTF-16LE code units to UTF-8; the unit 0xFFFF becomes "/". An unpaired
// surrogate U+DC80..U+DCFF is the byte 0x80..0xFF of a name that was not
// UTF-8 (encodeUtf16Name writes them so); any other unpaired surrogate or an
// odd length yields U+FFFD for the bad part, never a failure.
std::string decodeUtf16Name(std::span<const uint8_t> utf16le);

struct LegacyName {
    std::string bytes;     // CP932, or the bytes themselves for a name that is not UTF-8;
                           // characters CP932 cannot hold become "_"
    bool lossless = true;  // false when some character was replaced
};
LegacyName encodeCp932Name(std::string_view utf8);

// UTF-8 to UTF-16LE; "/" becomes the unit 0xFFFF when `slashIsSeparator`. A
// byte that starts no valid UTF-8 sequence becomes the unpaired surrogate
// U+DC00 + byte, so such names come back as the same bytes.
std::vector<uint8_t> encodeUtf16Name(std::string_view utf8, bool slashIsSeparator);

bool isAscii(std::string_view s) noexcept;
// Strict: no overlong forms, surrogates or values beyond U+10FFFF.
bool isValidUtf8(std::string_view s) noexcept;

}  // namespace lzh
