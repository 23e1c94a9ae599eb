// name_decode.cpp - archive name bytes to UTF-8.
//
// Nothing in an archive says how its names are encoded, so the order of guesses
// matters: valid UTF-8 with some non-ASCII is taken as UTF-8 (CP932 text almost
// never validates), then CP932, the encoding of the LZH world; bytes that are
// neither are kept as they are rather than failing the member. CP932 comes from
// a generated table, not iconv, so the static stub decodes exactly as the library.
#include <cstdint>
#include <optional>

#include "lzh/format/cp932_table.h"
#include "lzh/format/little_endian.h"
#include "lzh/format/name_codec.h"
#include "lzh/format/utf8_sequence.h"

namespace lzh {
namespace {

bool isCp932Trail(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

constexpr uint32_t kReplacement = 0xFFFD;
constexpr uint32_t kEscapedByteFirst = 0xDC80;  // unpaired surrogates that stand for bytes
constexpr uint32_t kEscapedByteLast = 0xDCFF;

// The whole of `raw` as CP932, or nullopt when some byte is part of no character.
std::optional<std::string> decodeCp932(std::string_view raw) {
    std::string out;
    out.reserve(raw.size() * 3 / 2);
    for (size_t i = 0; i < raw.size();) {
        const auto b = static_cast<uint8_t>(raw[i]);
        uint32_t cp = 0;
        if (b < 0x80) {
            cp = b;
            i += 1;
        } else if (isCp932Lead(b)) {
            if (i + 1 == raw.size()) return std::nullopt;
            cp = cp932Pair(b, static_cast<uint8_t>(raw[i + 1]));
            i += 2;
        } else {
            cp = kCp932Single[b];
            i += 1;
        }
        if (cp == 0) return std::nullopt;
        appendUtf8(out, cp);
    }
    return out;
}

}  // namespace

bool isAscii(std::string_view s) noexcept {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

bool isValidUtf8(std::string_view s) noexcept {
    size_t i = 0;
    while (i < s.size())
        if (!readUtf8Sequence(s, i)) return false;
    return true;
}

std::string decodeLegacyPath(std::string_view raw, bool backslashSeparates) {
    std::string s(raw);
    const bool utf8 = isValidUtf8(s);  // no UTF-8 sequence holds 0x5C
    for (size_t i = 0; i < s.size(); ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (!utf8 && isCp932Lead(b) && i + 1 < s.size() &&
            isCp932Trail(static_cast<unsigned char>(s[i + 1]))) {
            ++i;
        } else if (b == '\\' && backslashSeparates) {
            s[i] = '/';
        }
    }
    return decodeLegacyName(s);
}

std::string decodeLegacyName(std::string_view raw) {
    if (isAscii(raw)) return std::string(raw);
    if (isValidUtf8(raw)) return std::string(raw);
    if (auto s = decodeCp932(raw)) return *s;
    return std::string(raw);
}

std::string decodeUtf16Name(std::span<const uint8_t> utf16le) {
    std::string out;
    size_t units = utf16le.size() / 2;
    for (size_t i = 0; i < units; ++i) {
        uint32_t u = le16(&utf16le[2 * i]);
        if (u == 0xFFFF) {
            out += '/';
        } else if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
            uint32_t lo = le16(&utf16le[2 * i + 2]);
            if (lo >= 0xDC00 && lo <= 0xDFFF) {
                appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
                ++i;
            } else {
                appendUtf8(out, kReplacement);
            }
        } else if (u >= kEscapedByteFirst && u <= kEscapedByteLast) {
            out += static_cast<char>(u & 0xFF);
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, u);
        }
    }
    if (utf16le.size() % 2) appendUtf8(out, kReplacement);
    return out;
}

}  // namespace lzh
