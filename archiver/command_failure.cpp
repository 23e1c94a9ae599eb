// command_failure.cpp - engine errors in the report's words.
#include "archiver/command_failure.h"

#include <cstring>
#include <string_view>

namespace archiver {

int codeForError(const lzh::Error& e) noexcept {
    switch (e.kind) {
        case lzh::ErrorKind::BadHeader:
        case lzh::ErrorKind::Truncated:
        case lzh::ErrorKind::CrcMismatch:
        case lzh::ErrorKind::SizeMismatch:
        case lzh::ErrorKind::CorruptData:
        case lzh::ErrorKind::NotAnArchive:
            return UNLHA_ERR_BAD_ARCHIVE;
        case lzh::ErrorKind::UnsupportedMethod:
            return UNLHA_ERR_UNSUPPORTED;
        case lzh::ErrorKind::RefusedPath:
            return UNLHA_ERR_REFUSED;
        case lzh::ErrorKind::Exists:
            return UNLHA_ERR_KEPT;
        case lzh::ErrorKind::Io:
            return e.sysErrno == ENOENT ? UNLHA_ERR_NOT_FOUND : UNLHA_ERR_IO;
        case lzh::ErrorKind::Cancelled:
            return UNLHA_ERR_CANCELLED;
        // What the engine refuses as an argument is, coming from us, a request the
        // chosen format cannot hold (a 4 GiB file at -h0, ...): the user's to change.
        case lzh::ErrorKind::InvalidArgument:
            return UNLHA_ERR_COMMAND;
    }
    return UNLHA_ERR_INTERNAL;
}

namespace {

// The step that failed, as the engine names it (a few fixed words, sometimes
// followed by the path concerned) and as the report says it. Longer first.
struct Step {
    std::string_view engine;
    const char* words;
};
constexpr Step kSteps[] = {
    {"create temporary file in", "一時ファイルの作成"},
    {"create temporary file", "一時ファイルの作成"},
    {"read temporary data", "一時データの読み込み"},
    {"write temporary file", "一時データの書き込み"},
    {"read folder", "フォルダーの読み込み"},
    {"readlink", "リンク先の読み取り"},
    {"rename into place", "名前の付け替え"},
    {"open destination", "展開先のオープン"},
    {"dup destination", "展開先のオープン"},
    {"open folder", "フォルダーのオープン"},
    {"create", "ファイルの作成"},
    {"open", "ファイルのオープン"},
    {"stat", "ファイルの情報の読み取り"},
    {"mkdir", "フォルダーの作成"},
    {"truncate", "ファイルのサイズの設定"},
    {"symlink", "シンボリックリンクの作成"},
    {"seek", "読み書きする位置の移動"},
    {"read", "読み込み"},
    {"write", "書き込み"},
    {"close", "書き込みの仕上げ"},
    {"fsync", "ディスクへの書き出し"},
    {"chmod", "モードの設定"},
    {"rename", "名前の付け替え"},
    {"dup", "ファイルのオープン"},
};

// "フォルダーの作成に失敗しました: sub (エラー番号 13)": the step and the
// number, since the message already says what the error means.
std::string ioDetail(const lzh::Error& e) {
    // The engine appends the system's own text, which the report replaces.
    std::string_view said = e.detail;
    {  // strerror(0) too, should a caller pass no number
        const std::string system = std::string(": ") + std::strerror(e.sysErrno);
        if (said.size() >= system.size() && said.substr(said.size() - system.size()) == system)
            said.remove_suffix(system.size());
    }
    std::string detail;
    for (const Step& step : kSteps) {
        std::string_view d = said;
        if (d.substr(0, step.engine.size()) != step.engine) continue;
        std::string_view rest = d.substr(step.engine.size());
        if (!rest.empty() && rest.front() != ' ') continue;
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        detail = std::string(step.words) + "に失敗しました";
        if (!rest.empty()) detail += ": " + std::string(rest);
        break;
    }
    // Without a number the engine's own note is the whole story (a source that
    // changed while read).
    if (e.sysErrno == 0) return detail.empty() ? std::string(said) : detail;
    std::string number = "エラー番号 " + std::to_string(e.sysErrno);
    return detail.empty() ? number : detail + " (" + number + ")";
}

}  // namespace

std::string detailOf(const lzh::Error& e) {
    switch (e.kind) {
        case lzh::ErrorKind::Io:
            return ioDetail(e);
        case lzh::ErrorKind::Cancelled:
            return {};  // "中止しました" says it all
        default:
            return e.detail;
    }
}

CommandFailure failureFromError(const lzh::Error& e, const std::string& file) {
    return CommandFailure(codeForError(e), text::describeError(e),
                          e.member.empty() ? file : e.member, detailOf(e));
}

CommandFailure cancelledFailure(const std::string& file) {
    return failureFromError({lzh::ErrorKind::Cancelled, "中止しました", 0, {}}, file);
}

}  // namespace archiver
