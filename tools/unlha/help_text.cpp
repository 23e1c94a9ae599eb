// help_text.cpp - the tool's help in Japanese and in English.
#include "help_text.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "tolvek_version.h"

namespace unlha_tool {
namespace {

// Holds the tool's help as two complete constant texts, Japanese and English, and hands out one of
// them. japaneseMessages reads the language from the environment and helpText turns that answer
// into a text; the two are separate, so the caller passes the choice along and can also force a
// language. Nothing is allocated or formatted at run time. In both texts adjacent literals join
// without a break, so a piece that lacks \n at its end runs on into the next one, as the Japanese
// entry for v does.
constexpr char kJapanese[] =
    "使い方: unlha コマンド [スイッチ...] 書庫 [名前...]\n"
    "\n"
    "コマンド:\n"
    "  a 書庫 [基準フォルダー/] 名前...   書庫を作る、または追加・置き換えする\n"
    "  u 書庫 [基準フォルダー/] 名前...   a と同じ。ただし書庫の中のものより新しいものだけ\n"
    "  s 書庫 [フォルダー/]               ある書庫から自己解凍ファイル (書庫名.run) を作る\n"
    "  e 書庫 [展開先/] [名前...]         展開する (x も同じ)\n"
    "  p 書庫 [名前...]                   中身を標準出力に書き出す\n"
    "  l 書庫 [名前...]                   一覧を表示する\n"
    "  v 書庫 [名前...]                   詳しい一覧 "
    "(権限・CRC・ヘッダーのレベル・OS・秒までの日時)\n"
    "  t 書庫                             すべての CRC を確かめる\n"
    "  d 書庫 名前...                     書庫から削除する\n"
    "\n"
    "名前には * と ? が使えます (書庫の中のパスと照らします。* は / にも合います)。\n"
    "e と x の 2 番目の語は、/ で終わるときだけ展開先です。ほかは名前です。\n"
    "\n"
    "スイッチ (どこに置いてもかまいません):\n"
    "  -o5 -o6 -o7   圧縮方式 -lh5- (既定) / -lh6- / -lh7-\n"
    "  -o1           圧縮方式 -lh1- (LHarc の方式。古い展開ソフト向け)\n"
    "  --level=N     圧縮レベル 1 (速い) から 9 (小さい) (既定 6)\n"
    "  -h0 -h1 -h2   ヘッダーのレベル (既定 -h2)\n"
    "  -x1           パスも格納する (既定は名前だけ)\n"
    "  -r1 / -r2     フォルダーの中まで格納する / フォルダー自体の項目も格納する\n"
    "  -gu1          すべての名前に UTF-16 の名前ヘッダーを付ける\n"
    "  -gw2 / -gw3   自己解凍ファイル: すぐ展開 / 展開先を尋ねる (既定)\n"
    "  --target=windows  自己解凍ファイルを Windows 用の .exe にする (既定: Linux 用の .run)\n"
    "  -jN           圧縮に使うスレッド数 (既定: すべてのコア)\n"
    "  -w=フォルダー  展開先 (e, x)\n"
    "  --name-encoding=auto|cp932|euc-jp|utf-8\n"
    "                書庫の中の名前の文字コード (既定 auto: 書庫ごとにすべての名前から判断)\n"
    "  -f            展開で、既にあるファイルを置き換える\n"
    "  -q            成功したときは何も表示しない\n"
    "  --            これより後はスイッチでなく名前として扱う\n"
    "  --help, --version\n"
    "\n"
    "書庫の名前に拡張子がなければ .LZH を付けます (a, u, s, d)。\n"
    "-f がなければ、既にあるファイルを展開で上書きしません。\n"
    "終了コード: 0 成功, 1 コマンドの誤り, 2 見つからない, 3 書庫が壊れている, 4 読み書きの失敗,\n"
    "  5 既存ファイルを残した, 6 危険な名前を展開しなかった, 7 未対応の方式, 8 中止, 9 "
    "内部エラー,\n"
    "  128+番号 シグナルで止めた (書きかけの一時ファイルは消します)\n"
    "詳しくは man unlha を見てください。\n";

// Lists the same commands, switches and exit statuses as the Japanese text, so a change to one of
// them has to be made in both. The line saying that reports are in Japanese stands only here, for
// readers who might not expect it.
constexpr char kEnglish[] =
    "Usage: unlha COMMAND [SWITCH...] ARCHIVE [NAME...]\n"
    "\n"
    "Commands:\n"
    "  a ARCHIVE [BASE/] NAME...   make an archive, or add and replace members\n"
    "  u ARCHIVE [BASE/] NAME...   as a, but only what is newer than its member\n"
    "  s ARCHIVE [FOLDER/]         make a self-extracting ARCHIVE.run of an archive\n"
    "  e ARCHIVE [DEST/] [NAME...] extract (x is the same)\n"
    "  p ARCHIVE [NAME...]         write members to standard output\n"
    "  l ARCHIVE [NAME...]         list\n"
    "  v ARCHIVE [NAME...]         verbose list (permissions, CRC, header level, OS,\n"
    "                              time to the second)\n"
    "  t ARCHIVE                   test every CRC\n"
    "  d ARCHIVE NAME...           delete members\n"
    "\n"
    "NAMEs may hold * and ?, matched against the stored path (* matches / too).\n"
    "The second word of e and x is the destination only when it ends in /;\n"
    "otherwise it is a member name.\n"
    "\n"
    "Switches (anywhere on the line):\n"
    "  -o5 -o6 -o7   method -lh5- (default) / -lh6- / -lh7-\n"
    "  -o1           method -lh1- (LHarc's, for old extractors)\n"
    "  --level=N     compression level 1 (fast) to 9 (small) (default 6)\n"
    "  -h0 -h1 -h2   header level (default -h2)\n"
    "  -x1           store paths (default: bare names)\n"
    "  -r1 / -r2     recurse into folders / also store the folders themselves\n"
    "  -gu1          UTF-16 name headers for every name\n"
    "  -gw2 / -gw3   self-extracting file: extracts at once / asks where (default)\n"
    "  --target=windows  self-extracting file for Windows, an .exe (default: .run, Linux)\n"
    "  -jN           compression threads (default: every core)\n"
    "  -w=DIR        destination (e, x)\n"
    "  --name-encoding=auto|cp932|euc-jp|utf-8\n"
    "                how the names in the archive are encoded (default auto:\n"
    "                judged for each archive from all its names)\n"
    "  -f            extraction replaces existing files\n"
    "  -q            say nothing when the command succeeds\n"
    "  --            what follows is names, not switches\n"
    "  --help, --version\n"
    "\n"
    "An archive name without an extension gets .LZH (a, u, s, d).\n"
    "Without -f, extraction never overwrites an existing file.\n"
    "Reports are in Japanese.\n"
    "Exit status: 0 success, 1 bad command, 2 not found, 3 bad archive, 4 I/O error,\n"
    "  5 existing files kept, 6 unsafe names not extracted, 7 unsupported method,\n"
    "  8 cancelled, 9 internal error,\n"
    "  128+N stopped by signal N (temporary files being written are removed)\n"
    "See man unlha.\n";

}  // namespace

// The variables are tried in the POSIX order of precedence, and the first one that is set and not
// empty settles the matter, whatever the later ones say. With LC_ALL=C and LANG=ja_JP.UTF-8 the
// answer is false, because the loop returns at LC_ALL; with LC_ALL set to nothing and LC_MESSAGES
// unset, LANG is reached and the answer is true.
bool japaneseMessages() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // Testing for null has to come first, since getenv returns null for an unset variable.
        // Only the first two characters are compared, so "ja", "ja_JP.UTF-8" and "ja_JP.eucJP" all
        // count as Japanese; the encoding part is not looked at, and the text is handed out in the
        // same bytes for each.
        if (value != nullptr && value[0] != '\0') return std::strncmp(value, "ja", 2) == 0;
    }
    // With none of the three set, the help is in English.
    return false;
}

// The pointer refers to a constant array that lives as long as the program, so the caller must
// neither free nor change it.
const char* helpText(bool japanese) { return japanese ? kJapanese : kEnglish; }

// The pieces are joined at compile time, which requires TOLVEK_VERSION to be a string literal; a
// bare number there would not compile.
const char* versionText() { return "unlha (TolvekLZH) " TOLVEK_VERSION "\n"; }

}  // namespace unlha_tool
