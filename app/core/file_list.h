// file_list.h - the pieces the drop handlers build a file-list string from.
//
// A file-list string for several items is item 1's folder (no closing "/")
// followed, for every item, by one space and the item's looked-up bare name.
// Lengths are counted in characters (UTF-8 code points), never in bytes, so a cut
// never splits a character.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace app {

// The lookup, with an outright failure (platform::Failure) as std::nullopt; "no
// such entry" is still the empty text.
std::optional<std::string> tryLookup(platform::FileSystem& fileSystem, const std::string& path,
                                     platform::LookupMask mask);

// The first (length of item - length of name - 1) characters of item: for a file,
// its folder without the closing "/" (the empty text for the root). When that
// count is below zero the cut cannot be made and item comes back unchanged.
std::string cutToFolder(const std::string& item, const std::string& name);

// Whether every item lies directly in the folder that holds item 1, compared by
// path text (after folding "//" and "." and ignoring a closing "/"). Only then
// does joining the bare names to item 1's folder name the dropped entries.
bool allInFirstItemsFolder(const std::vector<std::string>& items);

}  // namespace app
