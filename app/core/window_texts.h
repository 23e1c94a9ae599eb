// window_texts.h - the texts and colours the window's handlers show.
#pragma once

#include <cstdint>

namespace app::texts {

// The instant target's refusals.
inline constexpr const char* kDriveMessage = "ドライブの指定はできません";
inline constexpr const char* kFolderRefusal =
    "フォルダーを含んだ複数指定はできません\r\n1つのフォルダー圧縮を利用してください。";

// Items that do not all lie in the first item's folder (their names would be
// joined to a folder that does not hold them).
inline constexpr const char* kInputRefusal = "入力文字列が不正です";

// One of several dropped items could not be examined; the item's path follows.
inline constexpr const char* kLookupFailed = "次の項目を調べられませんでした。\r\n";

// A handler that failed in a way nothing else reports; the reason follows.
inline constexpr const char* kUnexpectedFailure = "処理を続けられませんでした。\r\n";

// The window's right-click menu: the kind of self-extracting executable.
inline constexpr const char* kLinuxExe = "自己解凍の形式: Linux (.run)";
inline constexpr const char* kWindowsExe = "自己解凍の形式: Windows (.exe)";

// ForB's two looks; colours are 0x00BBGGRR.
inline constexpr const char* kFrontCaption = "前に";
inline constexpr const char* kBackCaption = "後へ";
inline constexpr std::uint32_t kFrontColor = 0x0000FF00;  // bright green
inline constexpr std::uint32_t kBackColor = 0x00FF8080;   // light blue

}  // namespace app::texts
