// stripped_prefix.h - what of a name the engine leaves out when it stores it
// as given, for LHa's warning ("Removing leading `../' from member name.").
#pragma once

#include <string>
#include <string_view>

namespace lha_tool {

// "../d/../a" -> "../d/../", "/etc/x" -> "/", ".." -> "..", "a/b" -> "".
std::string strippedPrefix(std::string_view name);

}  // namespace lha_tool
