// main.cpp - `unlha`: the archiver's language from a shell.
//
// The arguments go to the library word by word (UnlhaArgs: each one a single
// token, however many spaces it holds), so the shell and the C entry share one
// parser. The report goes to stdout on success and to stderr on failure; the
// exit status is the library's result code.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "tolvek-lzh/unlha.h"
#include "tools/unlha/progress_line.h"

namespace {

constexpr char kHelp[] =
    "使い方: unlha コマンド [スイッチ...] 書庫 [名前...]\n"
    "\n"
    "コマンド:\n"
    "  a 書庫 [基準フォルダー/] 名前...   書庫を作る、または追加・置き換えする\n"
    "  s 書庫 [フォルダー/]               自己解凍ファイル (書庫名.run) を作る\n"
    "  e 書庫 [展開先/] [名前...]         展開する (x も同じ)\n"
    "  l 書庫                             一覧を表示する\n"
    "  t 書庫                             すべての CRC を確かめる\n"
    "\n"
    "スイッチ (どこに置いてもかまいません):\n"
    "  -o5 -o6 -o7   圧縮方式 -lh5- (既定) / -lh6- / -lh7-\n"
    "  --level=N     圧縮レベル 1 (速い) から 9 (小さい) (既定 6)\n"
    "  -h0 -h1 -h2   ヘッダーのレベル (既定 -h2)\n"
    "  -x1           パスも格納する (既定は名前だけ)\n"
    "  -r1 / -r2     フォルダーの中まで格納する / フォルダー自体の項目も格納する\n"
    "  -gu1          すべての名前に UTF-16 の名前ヘッダーを付ける\n"
    "  -gw2 / -gw3   自己解凍ファイル: すぐ展開 / 展開先を尋ねる (既定)\n"
    "  -jN           圧縮に使うスレッド数 (既定: すべてのコア)\n"
    "  --            これより後はスイッチでなく名前として扱う\n"
    "\n"
    "書庫の名前に拡張子がなければ .LZH を付けます。既にあるファイルは展開で上書きしません。\n"
    "終了コード: 0 成功, 1 コマンドの誤り, 2 見つからない, 3 書庫が壊れている, 4 読み書きの失敗,\n"
    "  5 既存ファイルを残した, 6 危険な名前を展開しなかった, 7 未対応の方式, 8 中止, 9 "
    "内部エラー,\n"
    "  128+番号 シグナルで止めた (書きかけの一時ファイルは消します)\n"
    "詳しくは docs/command-language.md を見てください。\n";

void keepReport(void* self, const char* report, unsigned long long length) {
    static_cast<std::string*>(self)->assign(report, length);
}

void writeText(FILE* f, const std::string& s) {
    std::fwrite(s.data(), 1, s.size(), f);
    std::fflush(f);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::fputs(kHelp, argc < 2 ? stderr : stdout);
        return argc < 2 ? UNLHA_ERR_COMMAND : UNLHA_OK;
    }
    std::optional<unlha_tool::ProgressLine> line;
    if (::isatty(STDERR_FILENO)) line.emplace(STDERR_FILENO);
    UnlhaExitOnSignals(line ? "\r\033[K" : nullptr);
    std::string report;
    const int code =
        UnlhaArgs(argc - 1, argv + 1, line ? &unlha_tool::ProgressLine::callback : nullptr,
                  line ? &*line : nullptr, keepReport, &report);
    if (line) line->clear();
    writeText(code == UNLHA_OK ? stdout : stderr, report);
    return code;
}
