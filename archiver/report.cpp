// report.cpp - the parts of a report, number formatting and the bounded copy
// into the caller's buffer.
#include "archiver/report.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "lzh/write/spill_buffer.h"

namespace archiver {
namespace {

// What a whole report's part holds in memory before it moves to a file
// (about a thousand lines of a listing), and then before each write to it.
constexpr size_t kInMemory = size_t{64} << 10;
// Pieces read back from the file.
constexpr size_t kReadPiece = size_t{64} << 10;

}  // namespace

ReportPart::ReportPart(uint64_t keep) : keep_(keep) {}
ReportPart::~ReportPart() = default;

void ReportPart::line(std::string_view text) {
    const uint64_t n = text.size() + 1;
    if (keep_ != Report::kWhole) {
        if (bytes_ < keep_) {  // the rest cannot reach the caller
            const uint64_t take = std::min(n, keep_ - bytes_);
            mem_.append(text.substr(0, static_cast<size_t>(std::min<uint64_t>(take, text.size()))));
            if (take == n) mem_.push_back('\n');
        }
    } else if (spill_) {
        std::string withNewline;
        withNewline.reserve(text.size() + 1);
        withNewline.append(text).push_back('\n');
        if (!spill_->write(reinterpret_cast<const uint8_t*>(withNewline.data()),
                           withNewline.size())) {
            // No room for the temporary file: memory it is, as it always was.
            toMemory();
            mem_.append(withNewline);
        }
    } else {
        mem_.append(text);
        mem_.push_back('\n');
        if (mem_.size() > kInMemory && !memoryOnly_) {
            spill_ =
                std::make_unique<lzh::SpillBuffer>(std::filesystem::path{}, kInMemory, kInMemory);
            if (spill_->write(reinterpret_cast<const uint8_t*>(mem_.data()), mem_.size())) {
                std::string().swap(mem_);
            } else {
                spill_.reset();  // it held nothing the part does not
                memoryOnly_ = true;
            }
        }
    }
    bytes_ += n;
    ++lines_;
}

// Takes back what the temporary file holds and keeps to memory from then on.
void ReportPart::toMemory() {
    std::unique_ptr<lzh::SpillBuffer> spill = std::move(spill_);
    memoryOnly_ = true;
    lost_ = true;
    auto reader = spill->reader();
    if (!reader) return;
    std::vector<uint8_t> buf(kReadPiece);
    for (;;) {
        auto got = (*reader)->read(buf.data(), buf.size());
        if (!got) return;
        if (*got == 0) break;
        mem_.append(reinterpret_cast<const char*>(buf.data()), *got);
    }
    lost_ = false;
}

bool ReportPart::readOut(const std::function<void(std::string_view)>& piece) {
    if (!spill_) {
        if (!mem_.empty()) piece(mem_);
        return !lost_;
    }
    auto reader = spill_->reader();
    if (!reader) return false;
    // Whole lines each time: what follows the last newline of one read
    // starts the next piece.
    std::string buf;
    for (;;) {
        const size_t carried = buf.size();
        buf.resize(carried + kReadPiece);
        auto got = (*reader)->read(reinterpret_cast<uint8_t*>(buf.data() + carried), kReadPiece);
        if (!got) return false;
        buf.resize(carried + *got);
        if (*got == 0) break;
        const size_t end = buf.rfind('\n');
        if (end == std::string::npos) continue;
        piece(std::string_view(buf).substr(0, end + 1));
        buf.erase(0, end + 1);
    }
    if (!buf.empty()) piece(buf);
    return true;
}

Report::Report(Report&&) noexcept = default;
Report& Report::operator=(Report&&) noexcept = default;
Report::~Report() = default;

ReportPart& Report::head() {
    if (parts_.empty()) parts_.push_back(std::unique_ptr<ReportPart>(new ReportPart(keep_)));
    return *parts_.front();
}

ReportPart& Report::part() {
    head();
    parts_.push_back(std::unique_ptr<ReportPart>(new ReportPart(keep_)));
    return *parts_.back();
}

uint64_t Report::bytes() const {
    uint64_t n = 0;
    for (const auto& p : parts_) n += p->bytes();
    return n;
}

uint64_t Report::lines() const {
    uint64_t n = 0;
    for (const auto& p : parts_) n += p->lines();
    return n;
}

void Report::readOut(const std::function<void(std::string_view)>& piece) {
    for (const auto& p : parts_)
        if (!p->readOut(piece)) {
            piece("エラー: 報告の続きを一時ファイルから読み戻せませんでした。\n");
            return;
        }
}

std::string Report::text() {
    std::string all;
    readOut([&](std::string_view piece) { all.append(piece); });
    return all;
}

std::string Report::first(uint64_t n) {
    std::string head;
    readOut([&](std::string_view piece) {
        if (head.size() < n)
            head.append(piece.substr(
                0, static_cast<size_t>(std::min<uint64_t>(piece.size(), n - head.size()))));
    });
    return head;
}

std::string groupDigits(uint64_t n) {
    std::string digits = std::to_string(n);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

std::string ratioText(uint64_t original, uint64_t packed) {
    char buf[32];
    double r =
        original == 0 ? 0.0 : 100.0 * static_cast<double>(packed) / static_cast<double>(original);
    std::snprintf(buf, sizeof buf, "%.1f%%", r);
    return buf;
}

namespace {

// "…ほか N 件\n": the line that says how many lines a cut report left out.
size_t omittedLine(uint64_t omitted, char (&buf)[48]) noexcept {
    int n =
        std::snprintf(buf, sizeof buf, "…ほか %llu 件\n", static_cast<unsigned long long>(omitted));
    return n > 0 ? static_cast<size_t>(n) : 0;
}

// copyReport for a report of `total` bytes in `lines` lines whose first
// bytes, at least `size` of them when it is longer, are `prefix`.
void copyPrefix(std::string_view prefix, uint64_t total, uint64_t lines, char* output,
                unsigned long size) noexcept {
    const size_t room = size - 1;
    if (total <= room) {
        std::memcpy(output, prefix.data(), prefix.size());
        output[prefix.size()] = '\0';
        return;
    }
    // Whole lines and a last one saying how many more there were, when the
    // headline and that line fit; else as much as fits, on a character boundary.
    size_t keep = 0, kept = 0;
    char marker[48];
    size_t markerSize = 0;
    for (size_t pos = prefix.find('\n'), k = 1; pos != std::string_view::npos && pos < room;
         pos = prefix.find('\n', pos + 1), ++k) {
        char line[48];
        size_t n = omittedLine(lines - k, line);
        if (n == 0 || pos + 1 + n > room) continue;
        keep = pos + 1;
        kept = k;
        std::memcpy(marker, line, n);
        markerSize = n;
    }
    if (kept > 0) {
        std::memcpy(output, prefix.data(), keep);
        std::memcpy(output + keep, marker, markerSize);
        output[keep + markerSize] = '\0';
        return;
    }
    size_t n = room;
    // Step back over continuation bytes so no character is cut in half.
    while (n > 0 && (static_cast<unsigned char>(prefix[n]) & 0xC0) == 0x80) --n;
    std::memcpy(output, prefix.data(), n);
    output[n] = '\0';
}

}  // namespace

void copyReport(std::string_view report, char* output, unsigned long size) noexcept {
    if (output == nullptr || size == 0) return;
    uint64_t lines = static_cast<uint64_t>(std::count(report.begin(), report.end(), '\n'));
    if (!report.empty() && report.back() != '\n') ++lines;
    copyPrefix(report, report.size(), lines, output, size);
}

void copyReport(Report& report, char* output, unsigned long size) noexcept {
    if (output == nullptr || size == 0) return;
    try {
        const std::string prefix = report.first(size);
        copyPrefix(prefix, report.bytes(), report.lines(), output, size);
    } catch (...) {
        output[0] = '\0';  // out of memory for even the buffer's worth
    }
}

}  // namespace archiver
