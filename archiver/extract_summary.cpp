// extract_summary.cpp - counting outcomes and choosing the result code.
#include "archiver/extract_summary.h"

#include <algorithm>

#include "archiver/command_failure.h"
#include "archiver/damage_report.h"
#include "text/outcome_text.h"

namespace archiver {
namespace {

// Higher is more serious; the result code is the most serious one met.
int severity(int code) {
    switch (code) {
        case UNLHA_ERR_CANCELLED:
            return 7;
        case UNLHA_ERR_BAD_ARCHIVE:
            return 6;
        case UNLHA_ERR_IO:
            return 5;
        case UNLHA_ERR_NOT_FOUND:
            return 4;
        case UNLHA_ERR_UNSUPPORTED:
            return 3;
        case UNLHA_ERR_REFUSED:
            return 2;
        case UNLHA_ERR_KEPT:
            return 1;
        default:
            return code == UNLHA_OK ? 0 : 5;
    }
}

void raise(int& code, int candidate) {
    if (severity(candidate) > severity(code)) code = candidate;
}

}  // namespace

int summarizeExtract(const lzh::ExtractReport& r, bool testing, const std::string& archiveName,
                     const std::string& dest, Report& report) {
    int code = UNLHA_OK;
    size_t ok = 0, kept = 0, refused = 0, failed = 0;
    uint64_t bytes = 0;
    for (const auto& e : r.entries) {
        switch (e.outcome) {
            case lzh::EntryOutcome::Extracted:
                ++ok;
                bytes += e.originalSize;
                break;
            case lzh::EntryOutcome::KeptExisting:
                ++kept;
                raise(code, UNLHA_ERR_KEPT);
                break;
            case lzh::EntryOutcome::Refused:
                ++refused;
                raise(code, UNLHA_ERR_REFUSED);
                break;
            case lzh::EntryOutcome::Unsupported:
                ++failed;
                raise(code, UNLHA_ERR_UNSUPPORTED);
                break;
            case lzh::EntryOutcome::Failed:
                ++failed;
                raise(code, e.error ? codeForError(*e.error) : UNLHA_ERR_BAD_ARCHIVE);
                break;
        }
    }
    if (r.fatal) raise(code, codeForError(*r.fatal));
    if (!r.damage.empty()) raise(code, UNLHA_ERR_BAD_ARCHIVE);

    const std::string name = text::maskName(archiveName);
    if (code == UNLHA_ERR_CANCELLED) {
        report.line((testing ? "検査を中止しました: " : "展開を中止しました: ") + name);
    } else if (code == UNLHA_OK) {
        report.line(testing ? "書庫 " + name + " の " + std::to_string(ok) + " 件はすべて正常です。"
                            : "書庫 " + name + " を " + text::maskName(dest) + " に展開しました。");
    } else {
        report.line(testing ? "書庫 " + name + " に問題があります。"
                            : "書庫 " + name + " の展開で問題がありました。");
    }
    std::string counts = (testing ? "正常 " : "展開 ") + std::to_string(ok) + " 件 (" +
                         groupDigits(bytes) + " バイト)";
    if (kept) counts += "・既存のため残したもの " + std::to_string(kept) + " 件";
    if (refused)
        counts += "・危険な名前のため展開しなかったもの " + std::to_string(refused) + " 件";
    if (failed) counts += "・失敗 " + std::to_string(failed) + " 件";
    report.line(counts);
    reportDamage(r.damage, report);
    if (r.fatal) reportStop(*r.fatal, report);
    // Said once, as GNU tar does: which names they were shows in the lines below.
    if (!testing && std::any_of(r.entries.begin(), r.entries.end(),
                                [](const lzh::EntryResult& e) { return e.madeRelative; }))
        report.line("先頭の区切りやドライブを取り除き、展開先からの相対パスにした名前があります。");
    if (!testing && std::any_of(r.entries.begin(), r.entries.end(),
                                [](const lzh::EntryResult& e) { return e.parentsDropped; }))
        report.line("名前の先頭の「../」を取り除き、展開先の中に展開したものがあります。");
    for (const auto& e : r.entries)
        if (std::string line = text::outcomeLine(e); !line.empty()) report.line("  " + line);
    for (const auto& e : r.entries)
        if (e.outcome == lzh::EntryOutcome::Extracted)
            report.line(
                "  " + text::maskName(e.path) +
                (e.type == lzh::EntryType::Directory ? "/" : "  " + groupDigits(e.originalSize)));
    return code;
}

}  // namespace archiver
