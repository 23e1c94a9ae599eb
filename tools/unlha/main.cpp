// main.cpp - `unlha`: the archiver's language from a shell.
//
// The arguments go to the library word by word (UnlhaArgsInPieces: each one a
// single token, however many spaces it holds), so the shell and the C entry
// share one parser. The report goes to stdout on success and to stderr on
// failure (p's report only then: its standard output is the data), a piece at
// a time, so a listing of any length costs no more memory than a short one;
// the exit status is the library's result code. --help speaks the user's language.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "help_text.h"
#include "progress_line.h"
#include "tolvek-lzh/unlha.h"

namespace {

struct ReportOutput {
    unlha_tool::ProgressLine* line;  // cleared before the first piece
    bool printing;                   // `p`: standard output holds the data
};

void writePiece(void* self, int result, const char* piece, unsigned long long length) {
    auto* out = static_cast<ReportOutput*>(self);
    if (out->line) out->line->clear();
    if (result != UNLHA_OK)
        std::fwrite(piece, 1, length, stderr);
    else if (!out->printing)
        std::fwrite(piece, 1, length, stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const bool japanese = unlha_tool::japaneseMessages();
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::fputs(unlha_tool::helpText(japanese), argc < 2 ? stderr : stdout);
        return argc < 2 ? UNLHA_ERR_COMMAND : UNLHA_OK;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::fputs(unlha_tool::versionText(), stdout);
        return UNLHA_OK;
    }
    bool quiet = false;  // -q before any "--"
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
        quiet = quiet || std::strcmp(argv[i], "-q") == 0;
    // p's standard output is the members' data: its report goes nowhere near it.
    const bool printing = std::strcmp(argv[1], "p") == 0;

    std::optional<unlha_tool::ProgressLine> line;
    if (!quiet && ::isatty(STDERR_FILENO)) line.emplace(STDERR_FILENO);
    UnlhaExitOnSignals(line ? "\r\033[K" : nullptr);
    ReportOutput out{line ? &*line : nullptr, printing};
    const int code =
        UnlhaArgsInPieces(argc - 1, argv + 1, line ? &unlha_tool::ProgressLine::callback : nullptr,
                          line ? &*line : nullptr, writePiece, &out);
    if (line) line->clear();
    std::fflush(stdout);
    std::fflush(stderr);
    return code;
}
