// name_encode.cpp - entry names from UTF-8 to the archive's CP932 and UTF-16LE forms.
//
// CP932 conversion goes through iconv one character at a time only when the
// whole-string conversion fails, so that a character CP932 lacks becomes "_"
// without taking its neighbours with it. A name that is not UTF-8 is a Linux
// name of bytes: it is stored as those bytes, and the UTF-16 form escapes each
// stray byte as an unpaired surrogate so that it comes back exactly.
#include <cstdint>
#include <string>

#include "lzh/format/iconv_converter.h"
#include "lzh/format/name_codec.h"
#include "lzh/format/utf8_sequence.h"

namespace lzh {
namespace {

constexpr uint32_t kEscapedByteBase = 0xDC00;  // + a byte >= 0x80 that starts no UTF-8 sequence

}  // namespace

LegacyName encodeCp932Name(std::string_view utf8) { return encodeLegacyName(utf8, "CP932"); }

LegacyName encodeLegacyName(std::string_view utf8, const char* iconvName) {
    if (isAscii(utf8)) return {std::string(utf8), true};
    if (!isValidUtf8(utf8)) {
        // 0xFF separates components in the name fields, so it cannot stay.
        LegacyName raw{std::string(utf8), true};
        for (char& c : raw.bytes)
            if (c == '\xFF') {
                c = '_';
                raw.lossless = false;
            }
        return raw;
    }
    IconvConverter conv(iconvName, "UTF-8");
    if (auto whole = conv.convert(utf8)) return {std::move(*whole), true};

    LegacyName out;
    for (size_t i = 0; i < utf8.size();) {
        const size_t start = i;
        const char32_t cp = *readUtf8Sequence(utf8, i);  // the whole name is valid UTF-8
        if (cp < 0x80) {
            out.bytes.push_back(static_cast<char>(cp));
            continue;
        }
        if (auto one = conv.convert(utf8.substr(start, i - start))) {
            out.bytes += *one;
        } else {
            out.bytes.push_back('_');
            out.lossless = false;
        }
    }
    return out;
}

std::vector<uint8_t> encodeUtf16Name(std::string_view utf8, bool slashIsSeparator) {
    std::vector<uint8_t> out;
    out.reserve(utf8.size() * 2);
    auto unit = [&out](uint32_t u) {
        out.push_back(static_cast<uint8_t>(u & 0xFF));
        out.push_back(static_cast<uint8_t>(u >> 8));
    };
    for (size_t i = 0; i < utf8.size();) {
        const auto sequence = readUtf8Sequence(utf8, i);
        if (!sequence) {
            unit(kEscapedByteBase + static_cast<unsigned char>(utf8[i++]));
            continue;
        }
        const char32_t cp = *sequence;
        if (cp == U'/' && slashIsSeparator) {
            unit(0xFFFF);
        } else if (cp >= 0x10000) {
            const uint32_t v = cp - 0x10000;
            unit(0xD800 | (v >> 10));
            unit(0xDC00 | (v & 0x3FF));
        } else {
            unit(cp);
        }
    }
    return out;
}

}  // namespace lzh
