// file_list.cpp - lookups, the folder cut and the same-folder test of the drops.
#include "app/core/file_list.h"

#include <cstddef>
#include <filesystem>

#include "platform/failure.h"

namespace app {
namespace {

bool isContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }

std::size_t characterCount(const std::string& text) {
    std::size_t n = 0;
    for (unsigned char c : text) n += isContinuationByte(c) ? 0 : 1;
    return n;
}

// The bytes of the first `characters` characters of text.
std::string firstCharacters(const std::string& text, std::size_t characters) {
    std::size_t i = 0;
    for (std::size_t seen = 0; i < text.size(); ++i) {
        if (!isContinuationByte(static_cast<unsigned char>(text[i])) && seen++ == characters) break;
    }
    return text.substr(0, i);
}

// The folder that holds path, as text: "/d/a.txt", "/d//a.txt" and "/d/./a.txt/"
// all give "/d"; the root's entries give "/".
std::string holdingFolder(const std::string& path) {
    std::filesystem::path p = std::filesystem::path(path).lexically_normal();
    if (!p.has_filename() && p.has_relative_path()) p = p.parent_path();  // closing "/"
    return p.parent_path().string();
}

}  // namespace

std::optional<std::string> tryLookup(platform::FileSystem& fileSystem, const std::string& path,
                                     platform::LookupMask mask) {
    try {
        return fileSystem.lookup(path, mask);
    } catch (const platform::Failure&) {
        return std::nullopt;
    }
}

std::string cutToFolder(const std::string& item, const std::string& name) {
    const std::size_t itemLength = characterCount(item);
    const std::size_t cut = characterCount(name) + 1;
    if (cut > itemLength) return item;
    return firstCharacters(item, itemLength - cut);
}

bool allInFirstItemsFolder(const std::vector<std::string>& items) {
    if (items.empty()) return true;
    const std::string folder = holdingFolder(items.front());
    for (const std::string& item : items) {
        if (holdingFolder(item) != folder) return false;
    }
    return true;
}

}  // namespace app
