// text_sink.h - text as a Unix system keeps it and as MS-DOS archives hold it.
//
// LHA tools on Unix offer to store text files the DOS way: CR LF at each
// line's end and, if asked, Japanese in Shift_JIS where the system writes
// EUC-JP; extraction turns them back. A TextSink does one direction of that
// on the bytes that pass through it, carrying a CR or a lead byte over from
// one write to the next.
#pragma once

#include <cstdint>
#include <vector>

#include "lzh/common/byte_io.h"

namespace lzh {

enum class TextForm : uint8_t {
    Binary,     // bytes as they are
    LineEnds,   // LF on the system, CR LF in the archive
    EucJpText,  // that, and EUC-JP on the system, Shift_JIS in the archive
};

enum class TextWay : uint8_t { IntoArchive, OutOfArchive };

class TextSink final : public FinishingSink {
  public:
    TextSink(ByteSink& inner, TextForm form, TextWay way) : inner_(inner), form_(form), way_(way) {}
    Status write(const uint8_t* data, size_t n) override;
    // Passes on a byte held back for what might have followed it.
    Status finish() override;

  private:
    void intoArchive(uint8_t c);
    void outOfArchive(uint8_t c);

    ByteSink& inner_;
    TextForm form_;
    TextWay way_;
    std::vector<uint8_t> out_;
    uint8_t lead_ = 0;     // a multi-byte character's first byte, not yet complete
    unsigned passOn_ = 0;  // bytes of a JIS X 0212 character, which Shift_JIS lacks
    bool pendingCr_ = false;
};

}  // namespace lzh
