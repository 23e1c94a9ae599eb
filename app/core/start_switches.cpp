// start_switches.cpp - the program's start switches and its help.
#include "app/core/start_switches.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "tolvek_version.h"

namespace app {
namespace {

// Reads the words given at start into a StartRequest and supplies the texts printed for help,
// version and refusal. Only the first word is matched against the switch table; the outcome is an
// action with its files, or Refused with the offending word. Nothing is run or printed here: the
// caller acts on the request and picks the language, for which japaneseMessages() reads the
// environment. The table, both help texts and the parser describe the same switches, so a change
// to one has to be carried to the others.
constexpr char kJapanese[] =
    "使い方: tolvek-lzh [ファイル...]\n"
    "        tolvek-lzh --compress ファイル...\n"
    "        tolvek-lzh --self-extracting ファイル...\n"
    "        tolvek-lzh --extract-here 書庫...\n"
    "\n"
    "スイッチがなければ TolvekLZH のウィンドウを開きます。ファイルを指定すると、\n"
    "ウィンドウが開いてから、それをウィンドウにドロップしたときと同じように扱います。\n"
    "\n"
    "ファイルマネージャーの右クリックメニューが使うスイッチです。ウィンドウは開かず、\n"
    "終わるとプログラムも終わります:\n"
    "  --compress ファイル...         「LZH に圧縮」: ウィンドウへのドロップと同じ\n"
    "                                 (保存場所と名前を尋ね、結果を表示します)\n"
    "  --self-extracting ファイル...  「自己解凍ファイルを作成」: 速EXE へのドロップと同じ\n"
    "                                 (何も尋ねず、何も表示しません)\n"
    "  --extract-here 書庫...         「ここに解凍」: 書庫の横の、書庫の名前 (最初の . より前)\n"
    "                                 のフォルダーに解凍します。何も尋ねず、うまくいかな\n"
    "                                 かったときだけ報告を表示します\n"
    "  --help, -h                     この説明\n"
    "  --version                      版\n"
    "  --                             これより後はスイッチでなくファイルとして扱う\n"
    "\n"
    "終了コード: 0 成功, 1 解凍できなかった書庫がある (--extract-here) か、続けられない\n"
    "  エラー, 2 スイッチの誤り\n"
    "詳しくは man tolvek-lzh を見てください。\n";

// Says the same as the Japanese text, and has to be edited along with it.
constexpr char kEnglish[] =
    "Usage: tolvek-lzh [FILE...]\n"
    "       tolvek-lzh --compress FILE...\n"
    "       tolvek-lzh --self-extracting FILE...\n"
    "       tolvek-lzh --extract-here ARCHIVE...\n"
    "\n"
    "Without a switch it opens the TolvekLZH window; FILEs are handled as a drop\n"
    "of them on the window once it is shown.\n"
    "\n"
    "The switches a file manager's right-click menu runs; they open no window and\n"
    "the program ends when they are done:\n"
    "  --compress FILE...          \"LZH に圧縮\" (compress to LZH): as a drop on the\n"
    "                              window (asks where and what name, shows the report)\n"
    "  --self-extracting FILE...   \"自己解凍ファイルを作成\" (make a self-extracting\n"
    "                              file): as a drop on 速EXE (asks nothing, shows nothing)\n"
    "  --extract-here ARCHIVE...   \"ここに解凍\" (extract here): into the folder beside\n"
    "                              the archive named after it (its name before the first\n"
    "                              \".\"); asks nothing and shows the report only when\n"
    "                              something went wrong\n"
    "  --help, -h                  this help\n"
    "  --version                   the version\n"
    "  --                          what follows is files, not switches\n"
    "\n"
    "The window and its messages are in Japanese.\n"
    "Exit status: 0 success, 1 an archive was not extracted in full (--extract-here)\n"
    "  or a failure stopped the work, 2 a bad switch\n"
    "See man tolvek-lzh.\n";

struct Switch {
    const char* word;
    StartAction action;
};

// Words are compared whole, so "--comp" or "--compress=x" matches no entry and is refused. Two
// words may share an action, as --help and -h do.
constexpr Switch kSwitches[] = {
    {"--compress", StartAction::Compress},
    {"--self-extracting", StartAction::SelfExtracting},
    {"--extract-here", StartAction::ExtractHere},
    {"--help", StartAction::Help},
    {"-h", StartAction::Help},
    {"--version", StartAction::Version},
};

// Decides whether the words after a switch are kept and required. A new action that works on files
// must be added here, or its files are dropped without a refusal.
bool takesFiles(StartAction action) {
    return action == StartAction::Compress || action == StartAction::SelfExtracting ||
           action == StartAction::ExtractHere;
}

}  // namespace

// Tests run from the most general form to the table: no words, then "--", then a plain file, then
// a known switch. What is left begins with "-" and is refused.
StartRequest readStartSwitches(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return {};
    const std::string& first = arguments.front();
    // Has to precede the table search, where "--" would be refused as unknown. With nothing after
    // it, the window opens without files.
    if (first == "--") return {StartAction::Window, {arguments.begin() + 1, arguments.end()}};
    // The size test lets an empty word and a lone "-" through as files. All words are kept, so
    // "a.txt --help" gives two files and shows no help.
    if (first.size() < 2 || first[0] != '-') return {StartAction::Window, arguments};

    for (const Switch& known : kSwitches) {
        if (first != known.word) continue;
        // Words after --help or --version are ignored.
        if (!takesFiles(known.action)) return {known.action, {}};
        auto files = arguments.begin() + 1;
        // One "--" after the switch is skipped: "--compress -- -x.txt" yields the file "-x.txt". A
        // second "--" would itself be a file.
        if (files != arguments.end() && *files == "--") ++files;
        // Checked after the skip, so "--compress --" is refused too, and the word reported is the
        // switch.
        if (files == arguments.end()) return {StartAction::Refused, {first}};
        return {known.action, {files, arguments.end()}};
    }
    return {StartAction::Refused, {first}};
}

bool japaneseMessages() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // The first variable with a value decides alone: LC_ALL=C with LANG=ja_JP.UTF-8 gives
        // English, while an empty LC_ALL is passed over and LANG gives Japanese.
        if (value != nullptr && value[0] != '\0') return std::strncmp(value, "ja", 2) == 0;
    }
    return false;
}

// Both texts are static arrays, so the pointer stays valid and the caller must not free it.
const char* startHelpText(bool japanese) { return japanese ? kJapanese : kEnglish; }

// The pieces are joined at compile time, which requires TOLVEK_VERSION to be a string literal.
const char* startVersionText() { return "tolvek-lzh (TolvekLZH) " TOLVEK_VERSION "\n"; }

// One wording covers both causes of Refused, since the request carries only the word and not which
// cause applied.
std::string startRefusalText(bool japanese, const std::string& word) {
    if (japanese) {
        return "tolvek-lzh: 分からないスイッチか、ファイルのないスイッチです: " + word +
               "\ntolvek-lzh --help を見てください。\n";
    }
    return "tolvek-lzh: unknown switch, or a switch without files: " + word +
           "\nSee tolvek-lzh --help.\n";
}

}  // namespace app
