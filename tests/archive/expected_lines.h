// expected_lines.h - transcript lines that many scenario rows expect, written
// out character for character as the user sees them.
#pragma once

namespace lines {

inline constexpr const char* kEnd = R"({"event":"end"})";

// The placeholder must be filled in before the comparison, as the message shows the full folder
// path.
inline constexpr const char* kMissingLibrary =
    R"({"event":"msgbox","body":"libunlha32.soを${BIN}/no-archiver/lib/tolvek-lzh に置いてください。","style":0,"title":"TolvekLZH","answer":"ok"})";

inline constexpr const char* kRefusal =
    R"({"event":"msgbox","body":"入力文字列が不正です","style":64,"title":"TolvekLZH","answer":"ok"})";

inline constexpr const char* kCabZip =
    R"({"event":"msgbox","body":"CAB / ZIP 形式の解凍は出来ません","style":0,"title":"TolvekLZH","answer":"ok"})";

inline constexpr const char* kOpenDialogCancel =
    R"({"event":"open-dialog","title":"ファイルを指定してください","filter":"全てのファイル(*.*)\u0000*.*","multiSelect":true,"initialDir":"","answer":""})";

// This and the next line differ only in the answer, so a row also checks which button was taken.
inline constexpr const char* kExtractHereYes =
    R"({"event":"msgbox","body":"LZHファイルと同一場所に解凍しますか？\r\n別ディレクトリーに解凍は ⇒「いいえ」","style":52,"title":"TolvekLZH","answer":"yes"})";
inline constexpr const char* kExtractHereNo =
    R"({"event":"msgbox","body":"LZHファイルと同一場所に解凍しますか？\r\n別ディレクトリーに解凍は ⇒「いいえ」","style":52,"title":"TolvekLZH","answer":"no"})";

// The character after the path is a full-width space and must stay one, because the body is
// compared exactly.
inline constexpr const char* kSaveInDYes =
    R"({"event":"msgbox","body":"${D}/d/　に圧縮ファイルを保存しますか？\r\n別ディレクトリーに保存は ⇒「いいえ」","style":36,"title":"保存場所の指定","answer":"yes"})";
inline constexpr const char* kSaveInDNo =
    R"({"event":"msgbox","body":"${D}/d/　に圧縮ファイルを保存しますか？\r\n別ディレクトリーに保存は ⇒「いいえ」","style":36,"title":"保存場所の指定","answer":"no"})";

// Not interchangeable with the kSaveInD lines: the folder, the verb, the style and the title all
// differ.
inline constexpr const char* kPutInPYes =
    R"({"event":"msgbox","body":"${D}/p/　に圧縮ファイルを置きますか？\r\n別ディレクトリーに保存は ⇒「いいえ」","style":52,"title":"TolvekLZH","answer":"yes"})";
inline constexpr const char* kPutInPNo =
    R"({"event":"msgbox","body":"${D}/p/　に圧縮ファイルを置きますか？\r\n別ディレクトリーに保存は ⇒「いいえ」","style":52,"title":"TolvekLZH","answer":"no"})";

inline constexpr const char* kExeYes =
    R"({"event":"msgbox","body":"自動解凍EXEにしますか？","style":36,"title":"TolvekLZH","answer":"yes"})";
inline constexpr const char* kExeNo =
    R"({"event":"msgbox","body":"自動解凍EXEにしますか？","style":36,"title":"TolvekLZH","answer":"no"})";

// Completion messages after a call that could not be made: the buffer is still empty.
inline constexpr const char* kEmptyLzhDone =
    R"({"event":"msgbox","body":"","style":0,"title":"　　LZH 圧縮ファイル作成完了","answer":"ok"})";
inline constexpr const char* kEmptyExtractDone =
    R"({"event":"msgbox","body":"","style":0,"title":"　　解凍完了","answer":"ok"})";

// A fragment without braces, not JSON by itself: a row has to wrap it and may add fields such as
// the answer. Being a pointer rather than a literal, it needs run-time string joining.
inline constexpr const char* kFolderDialogTitle =
    R"("event":"folder-dialog","title":"ホルダーを指定")";

}  // namespace lines
