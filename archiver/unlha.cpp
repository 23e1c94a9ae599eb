// unlha.cpp - the exported C entry points; nothing here may throw.
#include "tolvek-lzh/unlha.h"

#include <string_view>
#include <vector>

#include "archiver/report.h"
#include "archiver/run_command.h"
#include "lzh/os/exit_on_signal.h"

#define UNLHA_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Shown when the report itself could not be built (out of memory).
constexpr char kNoReport[] =
    "エラー: メモリーが足りないか内部エラーのため報告を作れませんでした。\n";

std::string_view reportOf(const archiver::CommandResult& r) {
    return r.report.empty() && r.code != UNLHA_OK ? std::string_view(kNoReport) : r.report;
}

int runAndReport(const char* cmdLine, char* output, unsigned long size, UnlhaProgressFn cb,
                 void* user) noexcept {
    if (cmdLine == nullptr) {
        archiver::copyReport("エラー: コマンドがありません。\n", output, size);
        return UNLHA_ERR_COMMAND;
    }
    archiver::CommandResult r = archiver::runCommandLine(cmdLine, cb, user);
    archiver::copyReport(reportOf(r), output, size);
    return r.code;
}

archiver::CommandResult runWords(int count, const char* const* words, UnlhaProgressFn cb,
                                 void* user) noexcept {
    try {
        std::vector<archiver::Token> tokens;
        for (int i = 0; words != nullptr && i < count; ++i)
            tokens.push_back({words[i] != nullptr ? words[i] : "", false});
        return archiver::runTokens(tokens, cb, user);
    } catch (...) {
        return {UNLHA_ERR_INTERNAL, {}};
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
    if (report != nullptr) {
        const std::string_view text = reportOf(r);
        report(reportUser, text.data(), text.size());
    }
    return r.code;
}

UNLHA_EXPORT void UnlhaExitOnSignals(const char* farewell) { lzh::exitOnSignals(farewell); }
