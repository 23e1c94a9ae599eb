// help_text.h - what `unlha` says about itself, in the user's language.
#pragma once

namespace unlha_tool {

// Japanese when the locale that decides messages is Japanese: the first of
// LC_ALL, LC_MESSAGES and LANG that is set and not empty begins with "ja".
// Unset, "C", "POSIX" or any other language: English.
bool japaneseMessages();

// `unlha --help`.
const char* helpText(bool japanese);

// `unlha --version`: "unlha (TolvekLZH) " and the version, e.g. "1.00".
const char* versionText();

}  // namespace unlha_tool
