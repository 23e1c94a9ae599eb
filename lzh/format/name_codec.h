// name_codec.h - entry names between the archive's bytes and UTF-8.
//
// Archives do not say how their names are encoded. The UTF-16LE headers
// (0x44/0x45) win wherever they are; the 8-bit names are CP932, EUC-JP or
// UTF-8, decided for a whole archive from all its names (name_guess.h) or
// named by the user, and bytes no encoding reads stay the bytes. Writing uses
// CP932 (or another form, name_forms.h) and says whether that lost anything, so the caller adds the
// UTF-16 headers; a name that is not UTF-8 (Linux names are bytes) is written as its bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lzh {

// Auto: whichever one encoding reads the name, judged for that name alone.
enum class NameEncoding { Auto, Cp932, EucJp, Utf8 };

// The whole of `raw` read in `e` (not Auto) as UTF-8, or nullopt when some
// byte is part of no character. EUC-JP is JIS X 0208 and half-width kana as
// iconv's EUC-JP reads them; the 3-byte JIS X 0212 characters are not read.
std::optional<std::string> decodeNameAs(std::string_view raw, NameEncoding e);

// An 8-bit name (one component or a "/"-joined path) to UTF-8: in `e`, or the
// bytes themselves when `e` does not read them (Auto: the encoding that
// name_guess.h picks for it alone).
std::string decodeLegacyName(std::string_view raw, NameEncoding e = NameEncoding::Auto);

// An 8-bit path to UTF-8 with "/" between components, decoded as
// decodeLegacyName. "\" separates when `backslashSeparates`, except where it
// is the second byte of a CP932 character, which is judged before decoding
// so that a name CP932 cannot decode whole is still split where its writer
// split it. 0xFF separates only in the directory header 0x02, whose reader
// turns it into "/" first; in a name it is a byte of the name (Latin-1 "ÿ"),
// as other readers keep it.
std::string decodeLegacyPath(std::string_view raw, bool backslashSeparates,
                             NameEncoding e = NameEncoding::Auto);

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
// The same in another of iconv's encodings ("EUC-JP").
LegacyName encodeLegacyName(std::string_view utf8, const char* iconvName);

// UTF-8 to UTF-16LE; "/" becomes the unit 0xFFFF when `slashIsSeparator`. A
// byte that starts no valid UTF-8 sequence becomes the unpaired surrogate
// U+DC00 + byte, so such names come back as the same bytes.
std::vector<uint8_t> encodeUtf16Name(std::string_view utf8, bool slashIsSeparator);

bool isAscii(std::string_view s) noexcept;
// Strict: no overlong forms, surrogates or values beyond U+10FFFF.
bool isValidUtf8(std::string_view s) noexcept;

}  // namespace lzh
