// unlha.cpp - the exported C entry points; nothing here may throw.
#include "tolvek-lzh/unlha.h"

#include <string>
#include <string_view>
#include <vector>

#include "archiver/run_command.h"
#include "lzh/os/exit_on_signal.h"

// Puts a C interface over the command runner. Unlha and UnlhaEx take one command line and copy the
// report into the caller's buffer through runAndReport; UnlhaArgs and UnlhaArgsInPieces take
// separate words through runWords and hand the report to a callback, whole or piece by piece. On
// both routes a failure without a report gets kNoReport instead, and the command's code is
// returned.
#define UNLHA_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Shown when the report itself could not be built (out of memory).
constexpr char kNoReport[] =
    "エラー: メモリーが足りないか内部エラーのため報告を作れませんでした。\n";

// Both tests are needed: an empty report with UNLHA_OK is a success under -q and has to stay
// silent.
bool noReport(const archiver::CommandResult& r) { return r.report.empty() && r.code != UNLHA_OK; }

// `keep` is the full `size`, though at most size - 1 bytes of text are copied: to cut on a
// character boundary, copyReport looks at the byte just past the cut. With a size of 100 that is
// prefix[99]. Without a buffer `keep` is 0, and the report only counts its lines and bytes.
int runAndReport(const char* cmdLine, char* output, unsigned long size, UnlhaProgressFn cb,
                 void* user) noexcept {
    if (cmdLine == nullptr) {
        archiver::copyReport("エラー: コマンドがありません。\n", output, size);
        return UNLHA_ERR_COMMAND;
    }
    // Only what fits the buffer is kept of the report.
    archiver::CommandResult r =
        archiver::runCommandLine(cmdLine, cb, user, output == nullptr ? 0 : size);
    if (noReport(r))
        archiver::copyReport(kNoReport, output, size);
    else
        archiver::copyReport(r.report, output, size);
    return r.code;
}

archiver::CommandResult runWords(int count, const char* const* words, UnlhaProgressFn cb,
                                 void* user) noexcept {
    try {
        std::vector<archiver::Token> tokens;
        // A null word becomes an empty token, so the words after it keep their positions; a null
        // array or a count of 0 or less gives no tokens.
        for (int i = 0; words != nullptr && i < count; ++i)
            tokens.push_back({words[i] != nullptr ? words[i] : "", false});
        return archiver::runTokens(tokens, cb, user);
    } catch (...) {
        return {UNLHA_ERR_INTERNAL, archiver::Report()};
    }
}

// Passes the report on in pieces of whole lines, each NUL-terminated.
void reportInPieces(archiver::CommandResult& r, UnlhaReportPieceFn piece, void* user) noexcept {
    if (piece == nullptr) return;
    if (noReport(r)) {
        piece(user, r.code, kNoReport, sizeof kNoReport - 1);
        return;
    }
    try {
        std::string ended;
        // `text` may be a slice of a larger buffer with no NUL after it, so each piece is copied
        // into `ended`, whose storage is reused. A successful but empty report makes no call at
        // all.
        r.report.readOut([&](std::string_view text) {
            ended.assign(text);
            piece(user, r.code, ended.c_str(), ended.size());
        });
    } catch (...) {
        // Pieces already delivered stand; this message then follows them.
        piece(user, r.code, kNoReport, sizeof kNoReport - 1);
    }
}

}  // namespace

UNLHA_EXPORT int Unlha(void* /*hwnd*/, const char* cmdLine, char* output, unsigned long size) {
    return runAndReport(cmdLine, output, size, nullptr, nullptr);
}

UNLHA_EXPORT int UnlhaEx(void* /*hwnd*/, const char* cmdLine, char* output, unsigned long size,
                         UnlhaProgressFn cb, void* user) {
    return runAndReport(cmdLine, output, size, cb, user);
}

UNLHA_EXPORT int UnlhaArgs(int count, const char* const* words, UnlhaProgressFn cb, void* user,
                           UnlhaReportFn report, void* reportUser) {
    archiver::CommandResult r = runWords(count, words, cb, user);
    // The command has already run by now; without a callback only its report is dropped.
    if (report == nullptr) return r.code;
    std::string whole;
    try {
        whole = noReport(r) ? std::string(kNoReport) : r.report.text();
    } catch (...) {
        // The constant text needs no allocation, so it can be sent even when joining the report
        // ran out of memory.
        report(reportUser, kNoReport, sizeof kNoReport - 1);
        return r.code;
    }
    // Unlike the version in pieces, this calls back for an empty report too, with a size of 0.
    report(reportUser, whole.c_str(), whole.size());
    return r.code;
}

UNLHA_EXPORT int UnlhaArgsInPieces(int count, const char* const* words, UnlhaProgressFn cb,
                                   void* user, UnlhaReportPieceFn piece, void* pieceUser) {
    archiver::CommandResult r = runWords(count, words, cb, user);
    reportInPieces(r, piece, pieceUser);
    return r.code;
}

UNLHA_EXPORT void UnlhaExitOnSignals(const char* farewell) { lzh::exitOnSignals(farewell); }
