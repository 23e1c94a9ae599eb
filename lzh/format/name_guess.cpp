// name_guess.cpp - validity first, then how Japanese each reading looks.
//
// The weights are small integers per character: +2 for what names are made
// of (kana, common kanji, a sound mark or long vowel after the kana that
// takes it), less for rarer characters, below zero for what text read in the
// wrong encoding produces. Ties go to CP932, the encoding of the LZH world.
#include "lzh/format/name_guess.h"

#include <array>

#include "lzh/format/cp932_table.h"

namespace lzh {
namespace {

// Systems that only ever wrote Shift_JIS names: MS-DOS, Windows 95/NT, OS/2,
// LHark (MS-DOS), Human68K, FM Towns and the classic Mac (MacJapanese).
bool shiftJisSystem(uint8_t os) {
    switch (os) {
        case 'M':
        case 'w':
        case 'W':
        case '2':
        case ' ':
        case 'H':
        case 'T':
        case 'm':
            return true;
        default:
            return false;
    }
}

// Half-width katakana as CP932 has them at 0xA1-0xDF.
constexpr uint8_t kHalfPunctLast = 0xA5;                          // ｡｢｣､･
constexpr uint8_t kSmallKanaFirst = 0xA7, kSmallKanaLast = 0xAF;  // ｧ-ｯ
constexpr uint8_t kLongVowel = 0xB0;                              // ｰ
constexpr uint8_t kVoicedMark = 0xDE, kSemiVoicedMark = 0xDF;     // ﾞ ﾟ

bool halfWidthKanaLetter(uint8_t b) { return b >= 0xA6 && b <= 0xDD && b != kLongVowel; }
bool takesVoicedMark(uint8_t b) {
    return b == 0xB3 || (b >= 0xB6 && b <= 0xC4) || (b >= 0xCA && b <= 0xCE);  // ｳ ｶ-ﾄ ﾊ-ﾎ
}
bool takesSemiVoicedMark(uint8_t b) { return b >= 0xCA && b <= 0xCE; }  // ﾊ-ﾎ

// How Japanese `s` looks read as CP932; `s` is valid CP932.
int cp932Score(std::string_view s) {
    int score = 0;
    uint8_t letter = 0;  // the half-width kana letter just before, 0 after anything else
    bool kana = false;   // a kana letter or mark just before
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<uint8_t>(s[i]);
        if (b < 0x80) {
            letter = 0;
            kana = false;
            ++i;
            continue;
        }
        if (isCp932Lead(b)) {
            if (b <= 0x84 || (b >= 0x88 && b <= 0x97))
                score += 2;  // symbols, kana, full-width letters, first-level kanji
            else if ((b >= 0x98 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEA))
                score += 1;  // second-level kanji
            else if (b >= 0xF0 && b <= 0xF9)
                score -= 3;  // user-defined
            else
                score -= 1;  // NEC and IBM extensions
            letter = 0;
            kana = false;
            i += 2;
            continue;
        }
        if (b <= kHalfPunctLast) {
            score -= 1;
        } else if (b == kLongVowel) {
            score += kana ? 2 : -1;
        } else if (b == kVoicedMark) {
            score += takesVoicedMark(letter) ? 2 : -2;
        } else if (b == kSemiVoicedMark) {
            score += takesSemiVoicedMark(letter) ? 2 : -2;
        } else if (b >= kSmallKanaFirst && b <= kSmallKanaLast) {
            score += kana ? 2 : -1;
        } else {
            score += 1;
        }
        kana = b > kHalfPunctLast;
        letter = halfWidthKanaLetter(b) ? b : 0;
        ++i;
    }
    return score;
}

// How Japanese `s` looks read as EUC-JP; `s` is valid EUC-JP.
int eucJpScore(std::string_view s) {
    int score = 0;
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<uint8_t>(s[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        const auto cell = static_cast<uint8_t>(s[i + 1]);
        if (b == 0x8E)
            score -= 1;  // half-width kana, shunned on EUC-JP systems
        else if (b == 0xA1)
            score += (cell == 0xBC || cell == 0xB9) ? 2 : 1;  // ー 々, other symbols
        else if (b == 0xA3)
            score += 1;  // full-width letters and digits
        else if (b == 0xA4 || b == 0xA5 || (b >= 0xB0 && b <= 0xCF))
            score += 2;  // hiragana, katakana, first-level kanji
        else if (b >= 0xD0)
            score += 1;  // second-level kanji
        else
            score -= 1;  // Greek, Cyrillic, box drawing, other symbols
        i += 2;
    }
    return score;
}

// Unix tools wrote EUC-JP, but LHa for UNIX writes Shift_JIS by default and so
// do we (with OS id 'U'): a Unix header leans neither way.
int priorForEucJp(uint8_t os) { return shiftJisSystem(os) ? -2 : 0; }

constexpr NameEncoding kEncodings[] = {NameEncoding::Utf8, NameEncoding::Cp932,
                                       NameEncoding::EucJp};

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::string> capUnescaped(std::string_view name) {
    if (!isAscii(name)) return std::nullopt;
    std::string out;
    bool high = false;
    for (size_t i = 0; i < name.size(); ++i) {
        const int hi = i + 2 < name.size() && name[i] == ':' ? hexDigit(name[i + 1]) : -1;
        const int lo = hi >= 0 ? hexDigit(name[i + 2]) : -1;
        if (lo < 0) {
            out += name[i];
            continue;
        }
        const int byte = hi * 16 + lo;
        high = high || byte >= 0x80;
        out += static_cast<char>(byte);
        i += 2;
    }
    if (!high) return std::nullopt;
    return out;
}

void NameGuess::add(const NameSample& n) {
    static_assert(std::size(kEncodings) == 3);
    if (isAscii(n.bytes)) return;
    any_ = true;
    for (size_t k = 0; k < std::size(kEncodings); ++k)
        if (readsAll_[k] && !decodeNameAs(n.bytes, kEncodings[k])) readsAll_[k] = false;
    if (readsAll_[1] && readsAll_[2]) {
        cp932_ += cp932Score(n.bytes);
        eucJp_ += eucJpScore(n.bytes) + priorForEucJp(n.osId);
    }
}

NameEncoding NameGuess::result() const {
    if (!any_) return NameEncoding::Cp932;
    if (readsAll_[0]) return NameEncoding::Utf8;
    if (readsAll_[1] && readsAll_[2])
        return eucJp_ > cp932_ ? NameEncoding::EucJp : NameEncoding::Cp932;
    if (readsAll_[1]) return NameEncoding::Cp932;
    if (readsAll_[2]) return NameEncoding::EucJp;
    return NameEncoding::Auto;
}

NameEncoding guessNameEncoding(std::span<const NameSample> names) {
    NameGuess guess;
    for (const NameSample& n : names) guess.add(n);
    return guess.result();
}

NameEncoding guessNameEncoding(std::string_view name, uint8_t osId) {
    const NameSample one{name, osId};
    return guessNameEncoding(std::span<const NameSample>(&one, 1));
}

}  // namespace lzh
