// unlha.cpp - the exported C entry points; nothing here may throw.
#include "archiver/unlha.h"

#include "archiver/report.h"
#include "archiver/run_command.h"

#define UNLHA_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Shown when the report itself could not be built (out of memory).
constexpr char kNoReport[] =
    "エラー: メモリーが足りないか内部エラーのため報告を作れませんでした。\n";

int runAndReport(const char* cmdLine, char* output, unsigned long size, UnlhaProgressFn cb,
                 void* user) noexcept {
    if (cmdLine == nullptr) {
        archiver::copyReport("エラー: コマンドがありません。\n", output, size);
        return UNLHA_ERR_COMMAND;
    }
    archiver::CommandResult r = archiver::runCommandLine(cmdLine, cb, user);
    archiver::copyReport(
        r.report.empty() && r.code != UNLHA_OK ? std::string_view(kNoReport) : r.report, output,
        size);
    return r.code;
}

}  // namespace

UNLHA_EXPORT int Unlha(void* /*hwnd*/, const char* cmdLine, char* output, unsigned long size) {
    return runAndReport(cmdLine, output, size, nullptr, nullptr);
}

UNLHA_EXPORT int UnlhaEx(void* /*hwnd*/, const char* cmdLine, char* output, unsigned long size,
                         UnlhaProgressFn cb, void* user) {
    return runAndReport(cmdLine, output, size, cb, user);
}
