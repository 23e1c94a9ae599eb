// run_command.h - one command, start to end, as the C entry and the tool run it.
//
// Never throws: every failure becomes a result code and a report.
#pragma once

#include <string>
#include <string_view>

#include "archiver/command_line.h"
#include "archiver/options.h"
#include "tolvek-lzh/unlha.h"

namespace archiver {

struct CommandResult {
    int code = UNLHA_OK;
    std::string report;  // Japanese, UTF-8, complete (not yet cut to any buffer)
};

CommandResult runCommand(const Options& options, UnlhaProgressFn cb = nullptr,
                         void* user = nullptr) noexcept;
// Parses and runs; a refused line gives UNLHA_ERR_COMMAND and its report.
CommandResult runTokens(const std::vector<Token>& tokens, UnlhaProgressFn cb = nullptr,
                        void* user = nullptr) noexcept;
CommandResult runCommandLine(std::string_view line, UnlhaProgressFn cb = nullptr,
                             void* user = nullptr) noexcept;

}  // namespace archiver
