// help_text.cpp - the usage of `tolvek-lha`, in English and Japanese.
#include "help_text.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "tolvek_version.h"

namespace lha_tool {
namespace {

// Adjacent literals join into one string, so each line needs its own \n, and the padding spaces
// are part of what is printed. An option added here has to be added to kJapanese as well.
constexpr const char* kEnglish =
    "usage: tolvek-lha [-]<command>[<modifiers>] [--long-options] archive [files...]\n"
    "commands:  a add/replace   c create anew   u update   x,e extract\n"
    "           l,v list        p print         t test     d delete\n"
    "modifiers: q{0,1,2} quiet  v verbose  f force  t text mode  e EUC-JP text\n"
    "           o[567] method (o alone: -lh1-)  z store  g generic header\n"
    "           0,1,2 header level  w=DIR extract into DIR\n"
    "long:      --timestamp-archive  --archive-kanji-code=CODE\n"
    "           --system-kanji-code=CODE  --help  --version\n"
    "An archive on the LZH engine of TolvekLZH; see tolvek-lha(1).\n";

// The columns are padded for a terminal that shows a Japanese character two cells wide.
constexpr const char* kJapanese =
    "使い方: tolvek-lha [-]コマンド[修飾子] [--長いオプション] 書庫 [ファイル...]\n"
    "コマンド: a 追加・置き換え  c 新しく作る  u 新しいものだけ  x,e 展開\n"
    "          l,v 一覧  p 標準出力へ  t 検査  d 削除\n"
    "修飾子:   q{0,1,2} 表示を減らす  v 詳しく  f 上書き  t テキスト  e EUC-JP のテキスト\n"
    "          o[567] 方式 (o だけなら -lh1-)  z 無圧縮  g 汎用ヘッダー\n"
    "          0,1,2 ヘッダーのレベル  w=フォルダー 展開先\n"
    "長いもの: --timestamp-archive  --archive-kanji-code=コード\n"
    "          --system-kanji-code=コード  --help  --version\n"
    "TolvekLZH の LZH エンジンで動きます。詳しくは tolvek-lha(1)。\n";

}  // namespace

bool japaneseMessages() {
    // The order matters: it is the precedence POSIX gives these variables.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // An empty value counts as unset. The first nonempty one decides even when it is not
        // Japanese: LC_ALL=C with LANG=ja_JP.UTF-8 gives false.
        if (value != nullptr && value[0] != '\0') return std::strncmp(value, "ja", 2) == 0;
    }
    return false;
}

const char* helpText(bool japanese) { return japanese ? kJapanese : kEnglish; }

// TOLVEK_VERSION must be a macro that expands to a string literal, because it is joined to its
// neighbours at compile time.
const char* versionText() { return "tolvek-lha (TolvekLZH) " TOLVEK_VERSION "\n"; }

}  // namespace lha_tool
