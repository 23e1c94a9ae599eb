// command_line.h - the archiver's language: a command letter, then paths and
// switches in any order, separated by runs of spaces.
//
// An argument in double quotes may hold spaces and is never a switch, even when
// it begins with "-". Everything is checked before any work starts: a bad line
// throws CommandFailure(UNLHA_ERR_COMMAND) and nothing is written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "archiver/options.h"

namespace archiver {

struct Token {
    std::string text;
    bool quoted = false;  // some part of it stood in double quotes
};

// Splits a command line into tokens; an unbalanced quote throws.
std::vector<Token> tokenize(std::string_view line);

// Parses tokens (from tokenize, or a shell's argv as unquoted tokens) into Options.
Options parseTokens(const std::vector<Token>& tokens);

inline Options parseCommandLine(std::string_view line) { return parseTokens(tokenize(line)); }

}  // namespace archiver
