// name_decode.cpp - archive name bytes to UTF-8, in each encoding an archive
// may use.
//
// CP932 comes from a generated table, not iconv, so the static stub decodes
// exactly as the library; EUC-JP's JIS X 0208 is the same character set on
// other byte pairs, so it goes through that table too, less the rows CP932
// added and the six characters iconv's EUC-JP maps otherwise.
#include <cstdint>
#include <optional>

#include "lzh/format/cp932_table.h"
#include "lzh/format/little_endian.h"
#include "lzh/format/name_codec.h"
#include "lzh/format/name_guess.h"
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

// EUC-JP's two-byte characters are JIS X 0208 row and cell, each + 0xA0.
constexpr uint8_t kEucFirst = 0xA1;
constexpr uint8_t kEucLast = 0xFE;
constexpr uint8_t kEucHalfWidthKana = 0x8E;  // then 0xA1-0xDF: U+FF61-U+FF9F
constexpr uint8_t kHalfWidthKanaLast = 0xDF;
constexpr uint32_t kHalfWidthKanaBase = 0xFF61;

// Where iconv's EUC-JP and CP932 read one JIS X 0208 character differently.
struct JisException {
    uint8_t row, cell;
    uint16_t unicode;
};
constexpr JisException kEucJpOwn[] = {
    {1, 33, 0x301C},  // WAVE DASH (CP932: FULLWIDTH TILDE)
    {1, 34, 0x2016},  // DOUBLE VERTICAL LINE (CP932: PARALLEL TO)
    {1, 61, 0x2212},  // MINUS SIGN (CP932: FULLWIDTH HYPHEN-MINUS)
    {1, 81, 0x00A2},  // CENT SIGN
    {1, 82, 0x00A3},  // POUND SIGN
    {2, 44, 0x00AC},  // NOT SIGN
};

// Rows CP932 filled that JIS X 0208 leaves empty: NEC's specials and the
// NEC-selected IBM extensions.
bool cp932OnlyRow(int row) { return row == 13 || (row >= 89 && row <= 92); }

// JIS X 0208 row and cell (1-94 each) as the Shift_JIS pair CP932 extends.
uint32_t jisThroughCp932(int row, int cell) {
    const int lead = (row + 1) / 2 + (row <= 62 ? 0x80 : 0xC0);
    const int trail = row % 2 ? cell + 0x3F + (cell >= 64 ? 1 : 0) : cell + 0x9E;
    return cp932Pair(static_cast<uint8_t>(lead), static_cast<uint8_t>(trail));
}

std::optional<std::string> decodeEucJp(std::string_view raw) {
    std::string out;
    out.reserve(raw.size() * 3 / 2);
    for (size_t i = 0; i < raw.size();) {
        const auto b = static_cast<uint8_t>(raw[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            i += 1;
            continue;
        }
        if (i + 1 == raw.size()) return std::nullopt;
        const auto next = static_cast<uint8_t>(raw[i + 1]);
        uint32_t cp = 0;
        if (b == kEucHalfWidthKana) {
            if (next >= kEucFirst && next <= kHalfWidthKanaLast)
                cp = kHalfWidthKanaBase + (next - kEucFirst);
        } else if (b >= kEucFirst && b <= kEucLast && next >= kEucFirst && next <= kEucLast) {
            const int row = b - 0xA0, cell = next - 0xA0;
            if (!cp932OnlyRow(row)) cp = jisThroughCp932(row, cell);
            for (const JisException& e : kEucJpOwn)
                if (cp != 0 && e.row == row && e.cell == cell) cp = e.unicode;
        }
        if (cp == 0) return std::nullopt;  // also 0x8F: JIS X 0212 is not read
        appendUtf8(out, cp);
        i += 2;
    }
    return out;
}

}  // namespace

std::optional<std::string> decodeNameAs(std::string_view raw, NameEncoding e) {
    switch (e) {
        case NameEncoding::Utf8:
            if (isValidUtf8(raw)) return std::string(raw);
            return std::nullopt;
        case NameEncoding::Cp932:
            return decodeCp932(raw);
        case NameEncoding::EucJp:
            return decodeEucJp(raw);
        case NameEncoding::Auto:
            break;
    }
    return std::nullopt;
}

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

std::string decodeLegacyPath(std::string_view raw, bool backslashSeparates, NameEncoding e) {
    if (e == NameEncoding::Auto) e = guessNameEncoding(raw);
    const bool readable = e != NameEncoding::Auto && decodeNameAs(raw, e).has_value();
    std::string s(raw);
    // No UTF-8 or EUC-JP sequence holds 0x5C.
    const bool cp932Pairs = e == NameEncoding::Cp932 || !readable;
    for (size_t i = 0; i < s.size(); ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (cp932Pairs && isCp932Lead(b) && i + 1 < s.size() &&
            isCp932Trail(static_cast<unsigned char>(s[i + 1]))) {
            ++i;
        } else if (b == '\\' && backslashSeparates) {
            s[i] = '/';
        }
    }
    return readable ? *decodeNameAs(s, e) : s;
}

std::string decodeLegacyName(std::string_view raw, NameEncoding e) {
    if (isAscii(raw)) return std::string(raw);
    if (e == NameEncoding::Auto) e = guessNameEncoding(raw);
    if (e != NameEncoding::Auto)
        if (auto s = decodeNameAs(raw, e)) return *s;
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
