// text_sink.cpp - line ends and EUC-JP <-> Shift_JIS by the JIS rows and
// cells both encode; a byte that starts no pair the other side has passes
// through unchanged.
#include "lzh/common/text_sink.h"

namespace lzh {
namespace {

// Rewrites text byte by byte on its way to another sink, in the direction way_ picks. A byte that
// may begin a pair or a CR LF is held in lead_ or pendingCr_ until the next byte decides it, even
// across write calls, so finish() must follow the last write to release it. Binary data goes
// straight through.
bool eucByte(uint8_t c) { return c >= 0xA1 && c <= 0xFE; }
bool sjisLead(uint8_t c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEF); }
bool sjisTrail(uint8_t c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }
bool halfWidthKana(uint8_t c) { return c >= 0xA1 && c <= 0xDF; }

void eucToSjis(uint8_t e1, uint8_t e2, std::vector<uint8_t>& out) {
    const unsigned j1 = e1 - 0x80u, j2 = e2 - 0x80u;
    // Two JIS rows share one lead byte: EUC B0 A1 is row 0x30, cell 0x21, and gives 88 9F. Rows
    // above 0x5E start at E0, past the half-width kana.
    out.push_back(static_cast<uint8_t>(((j1 + 1) >> 1) + (j1 <= 0x5E ? 0x70 : 0xB0)));
    // Odd rows take the lower trail bytes, stepping over 0x7F from cell 0x60 on.
    out.push_back(static_cast<uint8_t>(j2 + ((j1 & 1) ? (j2 >= 0x60 ? 0x20 : 0x1F) : 0x7E)));
}

void sjisToEuc(uint8_t s1, uint8_t s2, std::vector<uint8_t>& out) {
    unsigned j1 = (s1 - (s1 <= 0x9F ? 0x70u : 0xB0u)) << 1;
    unsigned j2;
    if (s2 < 0x9F) {
        // A trail below 0x9F means the odd row of the two: 83 41 gives row 0x25, cell 0x22, so EUC
        // A5 A2.
        --j1;
        j2 = s2 - (s2 >= 0x80 ? 0x20u : 0x1Fu);
    } else {
        j2 = s2 - 0x7Eu;
    }
    out.push_back(static_cast<uint8_t>(j1 + 0x80));
    out.push_back(static_cast<uint8_t>(j2 + 0x80));
}

}  // namespace

void TextSink::intoArchive(uint8_t c) {
    // Comes first so that the last byte of a three-byte 8F sequence is not taken for a new lead.
    if (passOn_ > 0) {
        --passOn_;
        out_.push_back(c);
        return;
    }
    if (lead_ != 0) {
        const uint8_t lead = lead_;
        lead_ = 0;
        if (lead == 0x8E && halfWidthKana(c)) {
            // The 8E is dropped, as Shift_JIS writes half-width kana in one byte.
            out_.push_back(c);
            return;
        }
        if (lead == 0x8F && eucByte(c)) {
            out_.insert(out_.end(), {lead, c});
            passOn_ = 1;
            return;
        }
        if (eucByte(lead) && eucByte(c)) {
            eucToSjis(lead, c, out_);
            return;
        }
        out_.push_back(lead);  // no pair: the byte as it was, and `c` read afresh
    }
    if (c == '\n') {
        out_.insert(out_.end(), {'\r', '\n'});
    } else if (form_ == TextForm::EucJpText && (eucByte(c) || c == 0x8E || c == 0x8F)) {
        lead_ = c;
    } else {
        out_.push_back(c);
    }
}

void TextSink::outOfArchive(uint8_t c) {
    if (lead_ != 0) {
        const uint8_t lead = lead_;
        lead_ = 0;
        if (sjisTrail(c)) {
            sjisToEuc(lead, c, out_);
            return;
        }
        out_.push_back(lead);
    }
    if (pendingCr_) {
        pendingCr_ = false;
        if (c == '\n') {
            out_.push_back('\n');
            return;
        }
        // The CR was not part of this line end; c is still handled below, so CR CR LF gives CR LF.
        out_.push_back('\r');
    }
    if (c == '\r') {
        pendingCr_ = true;
    } else if (form_ == TextForm::EucJpText && sjisLead(c)) {
        lead_ = c;
    } else if (form_ == TextForm::EucJpText && halfWidthKana(c)) {
        out_.insert(out_.end(), {0x8E, c});
    } else {
        out_.push_back(c);
    }
}

Status TextSink::write(const uint8_t* data, size_t n) {
    if (form_ == TextForm::Binary) return inner_.write(data, n);
    out_.clear();
    out_.reserve(n + n / 8 + 2);
    for (size_t i = 0; i < n; ++i)
        way_ == TextWay::IntoArchive ? intoArchive(data[i]) : outOfArchive(data[i]);
    return inner_.write(out_.data(), out_.size());
}

Status TextSink::finish() {
    out_.clear();
    if (lead_ != 0) out_.push_back(lead_);
    if (pendingCr_) out_.push_back('\r');
    lead_ = 0;
    passOn_ = 0;
    pendingCr_ = false;
    return inner_.write(out_.data(), out_.size());
}

}  // namespace lzh
