// help_text.h - what `tolvek-lha` says about itself, in the user's language.
#pragma once

namespace lha_tool {

// Japanese when the first of LC_ALL, LC_MESSAGES and LANG that is set begins with "ja".
bool japaneseMessages();

const char* helpText(bool japanese);

// "tolvek-lha (TolvekLZH) 1.00", the line LHa's --version stands in for.
const char* versionText();

}  // namespace lha_tool
