// stub_main.cpp - the Windows self-extracting executable: finds the archive
// inside itself and extracts it with the engine's safety rules.
//
// Kind 3 (-gw3) asks where with the system's folder dialog (offering its own
// folder); kind 2 (-gw2) extracts beside itself at once. Both then show what
// came out (voice.h). For scripts: /x DIR extracts into DIR without asking,
// /list lists, /? helps. A GUI program: a double-click opens no console window.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lzh/os/windows/wide_text.h"
#include "lzh/os/windows/windows_error.h"
#include "lzh/os/windows/windows_extractor.h"
#include "sfx/windows/folder_dialog.h"
#include "sfx/windows/self_exe.h"
#include "sfx/windows/voice.h"
#include "text/error_text.h"
#include "text/mask_name.h"
#include "text/outcome_text.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitError = 1;
constexpr int kExitUsage = 2;
constexpr int kExitCancelled = 3;
// A box holds this many problem lines; the rest are counted.
constexpr size_t kLinesInABox = 20;

// Kind means that no switch chose an action: the kind byte in the trailer then decides whether to
// ask.
enum class Action { Kind, ExtractTo, List, Help };

struct Request {
    Action action = Action::Kind;
    std::wstring folder;  // for ExtractTo
    std::string bad;      // a switch that is not one of ours
};

// Folds A-Z only, independent of the locale. It serves to compare switches; parse() takes the
// folder after /x from argv itself, so its case is kept.
std::wstring lower(std::wstring s) {
    for (wchar_t& c : s)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    return s;
}

// Switches begin with "/" or "-", as Windows programs take them.
Request parse(int argc, wchar_t** argv) {
    Request r;
    // The last action wins: "/list /x D" extracts into D. Help and a bad switch end the loop at
    // once, and what follows them is not looked at.
    for (int i = 1; i < argc; ++i) {
        const std::wstring a = lower(argv[i]);
        if (a == L"/?" || a == L"-?" || a == L"/h" || a == L"-h" || a == L"--help") {
            r.action = Action::Help;
            return r;
        }
        if (a == L"/list" || a == L"-list" || a == L"/l" || a == L"--list") {
            r.action = Action::List;
        } else if (a == L"/x" || a == L"-x") {
            if (i + 1 >= argc) {
                r.bad = "/x の後に展開先のフォルダーを指定してください";
                return r;
            }
            r.action = Action::ExtractTo;
            // The next argument is taken as it is, even if it looks like a switch, and ++i keeps
            // the loop from reading it again.
            r.folder = argv[++i];
        } else {
            r.bad = "知らない指定です: " + text::maskName(lzh::narrow(argv[i])) +
                    " (/? で使い方を表示します)";
            return r;
        }
    }
    return r;
}

std::string helpText(const std::wstring& exeName) {
    return "使い方: " + text::maskName(lzh::narrow(exeName)) +
           " [/x フォルダー | /list | /?]\n"
           "この実行ファイルに付いている LZH 書庫を展開します。\n"
           "  (指定なし)     展開先を尋ねるか、この実行ファイルのあるフォルダーに展開します\n"
           "  /x フォルダー  尋ねずにそのフォルダーに展開します (なければ作ります)\n"
           "  /list          中身の一覧を表示します\n"
           "  /?             この説明を表示します\n"
           "既にあるファイルは上書きせずに残し、展開先の外を指す名前は展開しません。\n"
           "Windows で使えない名前は変えて展開し、変えた名前を知らせます。\n"
           "出力をファイルやパイプに向けると、結果をそこへ UTF-8 で書きます。\n";
}

// Reads members until next() succeeds with an empty value, the end of the archive. On an error the
// lines gathered so far are kept and the message follows them. ok is only ever cleared here, so
// the caller must start it as true.
std::string listText(lzh::ArchiveReader& reader, bool& ok) {
    std::string out;
    for (;;) {
        auto m = reader.next();
        if (!m) {
            out += "書庫が壊れています: " + text::describeError(m.error()) + "\n";
            ok = false;
            return out;
        }
        if (!m->has_value()) return out;
        const lzh::Member& member = **m;
        std::string size = std::to_string(member.originalSize);
        // Aligns the sizes on the right in 12 columns: "1234" gets 8 spaces in front, while a size
        // of 12 digits or more is left as it is.
        if (size.size() < 12) size.insert(0, 12 - size.size(), ' ');
        out += "  " + size + "  " + text::maskName(member.path) +
               (member.type == lzh::EntryType::Directory ? "/\n" : "\n");
    }
}

// Makes every missing level of `folder` (absolute); an empty text when done,
// else what is wrong.
std::string makeFolders(const std::wstring& folder) {
    const std::wstring full = lzh::longPath(lzh::absolutePath(folder));
    // The first level that may be made follows the drive or the share: "\\?\C:\".
    size_t from = full.find(L'\\', 4);
    // A share needs two names before its first folder. In "\\?\UNC\srv\share\a" the search from 8
    // finds the backslash at 11 and the next search the one at 17, so the first level tried is the
    // whole path to "a". For "\\?\C:\a\b" from is 6, and the levels are "\\?\C:\a" and then
    // "\\?\C:\a\b".
    if (full.rfind(L"\\\\?\\UNC\\", 0) == 0) from = full.find(L'\\', full.find(L'\\', 8) + 1);
    for (size_t end = from == std::wstring::npos ? full.size() : full.find(L'\\', from + 1);;
         end = full.find(L'\\', end + 1)) {
        const std::wstring level = full.substr(0, end);
        const DWORD a = ::GetFileAttributesW(level.c_str());
        if (a == INVALID_FILE_ATTRIBUTES) {
            // ERROR_ALREADY_EXISTS passes because another program may have made the level between
            // the attribute check and this call.
            if (!::CreateDirectoryW(level.c_str(), nullptr) &&
                ::GetLastError() != ERROR_ALREADY_EXISTS)
                return "展開先のフォルダーを作れません: " + text::maskName(lzh::narrow(folder)) +
                       " (" +
                       text::describeError(
                           lzh::windowsError(::GetLastError(), lzh::IoStep::Mkdir)) +
                       ")";
        } else if (!(a & FILE_ATTRIBUTE_DIRECTORY)) {
            return "展開先がフォルダーではありません: " + text::maskName(lzh::narrow(folder));
        }
        // npos made substr() take the whole path, so the last level has just been handled. The
        // test stands after the work for that reason.
        if (end == std::wstring::npos) return {};
    }
}

// What came out, in the words of the box or the output.
std::string resultText(const lzh::ExtractReport& r, const std::wstring& dest, bool& ok) {
    std::string problems, renamed;
    size_t problemLines = 0;
    for (const lzh::EntryResult& e : r.entries) {
        // An entry goes under one heading only: a problem line takes precedence, and a changed
        // name is reported just for entries that have none.
        if (std::string line = text::outcomeLine(e); !line.empty()) {
            if (++problemLines <= kLinesInABox) problems += line + "\n";
        } else if (!e.writtenAs.empty()) {
            renamed += "名前を変えて展開しました: " + text::maskName(e.path) + " → " +
                       text::maskName(e.writtenAs) + "\n";
        }
    }
    // With 23 problem lines the first 20 are shown and this line counts the other 3. Renamed
    // entries are not limited.
    if (problemLines > kLinesInABox)
        problems += "ほか " + std::to_string(problemLines - kLinesInABox) + " 件\n";
    if (r.fatal) problems += "書庫を読めません: " + text::describeError(*r.fatal) + "\n";
    // The report itself decides success, not whether any problem text was gathered.
    ok = r.ok();
    const size_t done = static_cast<size_t>(std::count_if(
        r.entries.begin(), r.entries.end(),
        [](const lzh::EntryResult& e) { return e.outcome == lzh::EntryOutcome::Extracted; }));
    std::string head =
        text::maskName(lzh::narrow(dest)) + " に展開しました (" + std::to_string(done) + " 件)。\n";
    // Said once, as the library's report says them.
    if (std::any_of(r.entries.begin(), r.entries.end(),
                    [](const lzh::EntryResult& e) { return e.madeRelative; }))
        head += "先頭の区切りやドライブを取り除き、展開先からの相対パスにした名前があります。\n";
    if (std::any_of(r.entries.begin(), r.entries.end(),
                    [](const lzh::EntryResult& e) { return e.parentsDropped; }))
        head += "名前の先頭の「../」を取り除き、展開先の中に展開したものがあります。\n";
    // Put in front last, so that a failure is the first thing read, before the count of what did
    // come out.
    if (!ok) head = "展開できなかったものがあります。\n" + head;
    return head + renamed + problems;
}

// Shared by /x and by the run without switches. The destination is made before the archive is
// opened, so a folder that cannot be made ends the run before any member is read. The message and
// the exit code both follow the same ok.
int extractInto(const sfx::SelfExe& self, const std::wstring& dest, sfx::Voice& voice) {
    if (std::string why = makeFolders(dest); !why.empty()) {
        voice.say("エラー: " + why + "\n", true);
        return kExitError;
    }
    auto reader = sfx::openSelfArchive(self);
    if (!reader) {
        voice.say("エラー: 書庫を読めません: " + text::describeError(reader.error()) + "\n", true);
        return kExitError;
    }
    const lzh::ExtractReport r = lzh::extractArchiveOnWindows(*reader, dest);
    bool ok = false;
    const std::string said = resultText(r, dest, ok);
    voice.say(said, !ok);
    return ok ? kExitOk : kExitError;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const Request request = parse(argc, argv);
    // parse() leaves the action at Kind for an unknown switch, so bad has to be tested as well for
    // the error to count as a run with switches.
    const bool consoleSwitch = request.action != Action::Kind || !request.bad.empty();
    std::string why;
    // A failure here is not reported yet: the voice needs the name first, and a bad switch or a
    // request for help is answered even when no archive is found. The text in why waits for the
    // check of self below.
    const auto self = sfx::findSelfExe(why);
    sfx::Voice voice(consoleSwitch, self ? self->name : std::wstring(L"TolvekLZH"));
    if (!request.bad.empty()) {
        voice.say("エラー: " + request.bad + "\n", true);
        return kExitUsage;
    }
    if (request.action == Action::Help) {
        voice.say(helpText(self ? self->name : std::wstring(argv[0])), false);
        return kExitOk;
    }
    if (!self) {
        voice.say("エラー: " + why + "\n", true);
        return kExitError;
    }
    switch (request.action) {
        case Action::List: {
            auto reader = sfx::openSelfArchive(*self);
            if (!reader) {
                voice.say("エラー: 書庫を読めません: " + text::describeError(reader.error()) + "\n",
                          true);
                return kExitError;
            }
            // Must start as true, since listText() changes it only on an error.
            bool ok = true;
            const std::string listed = listText(*reader, ok);
            voice.say(listed, !ok);
            return ok ? kExitOk : kExitError;
        }
        case Action::ExtractTo:
            return extractInto(*self, request.folder, voice);
        case Action::Kind:
        // Help has already returned above; it is listed so that the switch names every action.
        // Kind goes on below, where the trailer decides.
        case Action::Help:
            break;
    }
    // The executable's own folder is the destination for the immediate kind, and for the asking
    // kind the folder the dialog starts from and offers.
    std::wstring dest = self->folder;
    if (self->trailer.kind == sfx::SfxKind::AskWhere) {
        const sfx::FolderChoice choice = sfx::chooseFolder(dest, self->name + L" - 展開先の指定");
        if (!choice.shown) {
            voice.say("エラー: 展開先を尋ねる画面を出せません\n", true);
            return kExitError;
        }
        // Cancelling is the user's own choice, so it ends without a message; the separate exit
        // code lets a calling program tell it from an error.
        if (!choice.folder) return kExitCancelled;
        dest = *choice.folder;
    }
    return extractInto(*self, dest, voice);
}
