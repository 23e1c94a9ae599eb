// name_encode.cpp - entry names from UTF-8 to the archive's CP932 and UTF-16LE forms.
//
// CP932 conversion goes through iconv one character at a time only when the
// whole-string conversion fails, so that a character CP932 lacks becomes "_"
// without taking its neighbours with it. Malformed UTF-8 counts as lossy too.
#include <cstdint>
#include <optional>
#include <string>

#include "lzh/iconv_converter.h"
#include "lzh/name_codec.h"
#include "lzh/utf8_sequence.h"

namespace lzh {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence at s[i]; advances i. Malformed input yields
// kReplacement and consumes one byte.
char32_t nextCodePoint(std::string_view s, size_t& i) {
    if (auto cp = readUtf8Sequence(s, i)) return *cp;
    ++i;
    return kReplacement;
}

}  // namespace

LegacyName encodeCp932Name(std::string_view utf8) {
    if (isAscii(utf8)) return {std::string(utf8), true};
    IconvConverter conv("CP932", "UTF-8");
    if (auto whole = conv.convert(utf8)) return {std::move(*whole), true};

    LegacyName out;
    for (size_t i = 0; i < utf8.size();) {
        const size_t start = i;
        const char32_t cp = nextCodePoint(utf8, i);
        if (cp < 0x80) {
            out.bytes.push_back(static_cast<char>(cp));
            continue;
        }
        std::optional<std::string> one;
        if (cp != kReplacement || utf8.substr(start, i - start) == "\xEF\xBF\xBD")
            one = conv.convert(utf8.substr(start, i - start));
        if (one) {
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
        const char32_t cp = nextCodePoint(utf8, i);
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
