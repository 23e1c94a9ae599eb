// main.cpp - `tolvek-lha`: LHa for UNIX's command line on the TolvekLZH
// library. Arguments are read as LHa reads them (lha_options.h) and carried
// out through the library's public entry (lha_commands.h).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "help_text.h"
#include "lha_commands.h"
#include "lha_options.h"
#include "tolvek-lzh/unlha.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help") {
        std::fputs(lha_tool::helpText(lha_tool::japaneseMessages()),
                   args.empty() ? stderr : stdout);
        return args.empty() ? 1 : 0;
    }
    if (args[0] == "--version") {
        std::fputs(lha_tool::versionText(), stdout);
        return 0;
    }
    UnlhaExitOnSignals(nullptr);
    lha_tool::Parsed parsed = lha_tool::parseLhaArguments(args);
    if (!parsed.options) {
        std::fprintf(stderr, "LHa: Error: %s\n", parsed.error.c_str());
        return 1;
    }
    return lha_tool::runLhaCommand(*parsed.options);
}
