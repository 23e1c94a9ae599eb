// main.cpp - `unlha`: the archiver's language from a shell.
//
// The arguments go to the library word by word (UnlhaArgs: each one a single
// token, however many spaces it holds), so the shell and the C entry share one
// parser. The report goes to stdout on success and to stderr on failure (p's
// report only then: its standard output is the data); the exit status is the
// library's result code. --help speaks the user's language.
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

void keepReport(void* self, const char* report, unsigned long long length) {
    static_cast<std::string*>(self)->assign(report, length);
}

void writeText(FILE* f, const std::string& s) {
    std::fwrite(s.data(), 1, s.size(), f);
    std::fflush(f);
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
    std::string report;
    const int code =
        UnlhaArgs(argc - 1, argv + 1, line ? &unlha_tool::ProgressLine::callback : nullptr,
                  line ? &*line : nullptr, keepReport, &report);
    if (line) line->clear();
    if (code != UNLHA_OK) {
        writeText(stderr, report);
    } else if (!printing) {
        writeText(stdout, report);
    }
    return code;
}
