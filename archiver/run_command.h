// run_command.h - one command, start to end, as the C entry and the tool run it.
//
// Never throws: every failure becomes a result code and a report.
#pragma once

#include <string>
#include <string_view>

#include "archiver/command_line.h"
#include "archiver/options.h"
#include "archiver/report.h"
#include "tolvek-lzh/unlha.h"

namespace archiver {

struct CommandResult {
    int code = UNLHA_OK;
    // Japanese, UTF-8, not yet cut to any buffer; empty when even it could
    // not be made (out of memory).
    Report report;
};

// `keep`: how much of the report its caller will read (Report).
CommandResult runCommand(const Options& options, UnlhaProgressFn cb = nullptr, void* user = nullptr,
                         uint64_t keep = Report::kWhole) noexcept;
// Parses and runs; a refused line gives UNLHA_ERR_COMMAND and its report.
CommandResult runTokens(const std::vector<Token>& tokens, UnlhaProgressFn cb = nullptr,
                        void* user = nullptr, uint64_t keep = Report::kWhole) noexcept;
CommandResult runCommandLine(std::string_view line, UnlhaProgressFn cb = nullptr,
                             void* user = nullptr, uint64_t keep = Report::kWhole) noexcept;

}  // namespace archiver
