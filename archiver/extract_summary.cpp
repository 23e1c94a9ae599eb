// extract_summary.cpp - counting outcomes and choosing the result code.
#include "archiver/extract_summary.h"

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
            // A code not listed above ranks with I/O errors, so an unknown failure still outweighs
            // a kept or refused file.
            return code == UNLHA_OK ? 0 : 5;
    }
}

void raise(int& code, int candidate) {
    // Strictly greater: between two codes of equal rank the first one met stays.
    if (severity(candidate) > severity(code)) code = candidate;
}

}  // namespace

// Members are initialized in the order the class declares them, so problems_ asks for its part
// before done_ does. Reordering the fields in the header would swap the two calls.
ExtractSummary::ExtractSummary(bool testing, Report& report)
    : testing_(testing), report_(report), problems_(report.part()), done_(report.part()) {}

// Each result raises code_ if it is more serious, adds to one counter and may write a line to
// problems_; an extracted entry also gets one in done_. finish() reads these totals, so it must
// run after the last add().
void ExtractSummary::add(const lzh::EntryResult& e) {
    switch (e.outcome) {
        case lzh::EntryOutcome::Extracted:
            ++ok_;
            bytes_ += e.originalSize;
            break;
        case lzh::EntryOutcome::KeptExisting:
            ++kept_;
            raise(code_, UNLHA_ERR_KEPT);
            break;
        case lzh::EntryOutcome::Refused:
            ++refused_;
            raise(code_, UNLHA_ERR_REFUSED);
            break;
        // Shares failed_ with Failed but has a lower rank: one of each, the Failed one carrying no
        // error, ends as two failures and UNLHA_ERR_BAD_ARCHIVE.
        case lzh::EntryOutcome::Unsupported:
            ++failed_;
            raise(code_, UNLHA_ERR_UNSUPPORTED);
            break;
        case lzh::EntryOutcome::Failed:
            ++failed_;
            raise(code_, e.error ? codeForError(*e.error) : UNLHA_ERR_BAD_ARCHIVE);
            break;
    }
    // Once set, these stay set, whatever the later entries say.
    madeRelative_ = madeRelative_ || e.madeRelative;
    parentsDropped_ = parentsDropped_ || e.parentsDropped;
    if (std::string line = text::outcomeLine(e); !line.empty()) problems_.line("  " + line);
    if (e.outcome == lzh::EntryOutcome::Extracted)
        done_.line(
            "  " + text::maskName(e.path) +
            (e.type == lzh::EntryType::Directory ? "/" : "  " + groupDigits(e.originalSize)));
}

int ExtractSummary::finish(const lzh::ExtractReport& r, const std::string& archiveName,
                           const std::string& dest) {
    // Starts from the worst entry and lets the archive's own troubles raise it: a kept file alone
    // gives UNLHA_ERR_KEPT, but with one damaged stretch the result is UNLHA_ERR_BAD_ARCHIVE.
    int code = code_;
    if (r.fatal) raise(code, codeForError(*r.fatal));
    if (!r.damage.empty()) raise(code, UNLHA_ERR_BAD_ARCHIVE);

    const std::string name = text::maskName(archiveName);
    if (code == UNLHA_ERR_CANCELLED) {
        report_.line((testing_ ? "検査を中止しました: " : "展開を中止しました: ") + name);
    } else if (code == UNLHA_OK) {
        // dest is used only here, when extracting, so runTest can pass an empty one.
        report_.line(testing_
                         ? "書庫 " + name + " の " + std::to_string(ok_) + " 件はすべて正常です。"
                         : "書庫 " + name + " を " + text::maskName(dest) + " に展開しました。");
    } else {
        report_.line(testing_ ? "書庫 " + name + " に問題があります。"
                              : "書庫 " + name + " の展開で問題がありました。");
    }
    // Written for every outcome, so a cancelled run still tells how many entries were done.
    std::string counts = (testing_ ? "正常 " : "展開 ") + std::to_string(ok_) + " 件 (" +
                         groupDigits(bytes_) + " バイト)";
    if (kept_) counts += "・既存のため残したもの " + std::to_string(kept_) + " 件";
    if (refused_)
        counts += "・危険な名前のため展開しなかったもの " + std::to_string(refused_) + " 件";
    if (failed_) counts += "・失敗 " + std::to_string(failed_) + " 件";
    report_.line(counts);
    reportDamage(r.damage, report_);
    if (r.fatal) reportStop(*r.fatal, report_);
    // Said once, as GNU tar does: which names they were shows in the lines below.
    if (!testing_ && madeRelative_)
        report_.line(
            "先頭の区切りやドライブを取り除き、展開先からの相対パスにした名前があります。");
    if (!testing_ && parentsDropped_)
        report_.line("名前の先頭の「../」を取り除き、展開先の中に展開したものがあります。");
    return code;
}

}  // namespace archiver
