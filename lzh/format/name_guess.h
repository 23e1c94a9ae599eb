// name_guess.h - which encoding the 8-bit names of an archive are in.
//
// Nothing in a header says. Validity decides first: an encoding that cannot
// read one of the names is out, and UTF-8 that reads them all wins (CP932 and
// EUC-JP text is hardly ever valid UTF-8). Where CP932 and EUC-JP both read
// every name (EUC-JP's byte pairs are CP932's half-width katakana and rarer
// kanji), the kinds of characters each reading gives and the OS ids decide:
// real katakana words put their sound marks and long vowels after kana,
// EUC-JP text read as CP932 gives half-width punctuation and user-defined
// characters, and MS-DOS, Windows and their kin never wrote EUC-JP. Unix
// headers lean neither way: LHa for UNIX and this library write Shift_JIS
// under 'U'. What is still a tie goes to CP932. With several names the
// evidence adds up.
//
// Names stored in the CAP form of file servers (":93:fa" for the bytes 0x93
// 0xFA) count as the bytes they stand for.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "lzh/format/name_codec.h"

namespace lzh {

struct NameSample {
    std::string_view bytes;  // the stored 8-bit name (directory and name)
    uint8_t osId = 0;        // of its header
};

// The guess built up a name at a time, holding nothing of the names: an
// archive's are weighed as its headers are read.
class NameGuess {
  public:
    void add(const NameSample& name);
    // As guessNameEncoding() of every name added.
    NameEncoding result() const;
    // Whether any name added was not plain ASCII, which reads alike in every encoding.
    bool sawNonAscii() const { return any_; }

  private:
    std::array<bool, 3> readsAll_{true, true, true};  // UTF-8, CP932, EUC-JP
    int cp932_ = 0, eucJp_ = 0;
    bool any_ = false;
};

// The encoding that reads every name: Cp932 when all are ASCII (nothing to
// read), Auto when no one encoding reads them all (each name is then judged
// alone).
NameEncoding guessNameEncoding(std::span<const NameSample> names);
NameEncoding guessNameEncoding(std::string_view name, uint8_t osId = 0);

// The bytes a CAP-form name stands for: every ":" with two hex digits after
// it becomes that byte. Only for an ASCII name in which some escape stands
// for a byte 0x80 or above; nullopt otherwise.
std::optional<std::string> capUnescaped(std::string_view name);

}  // namespace lzh
