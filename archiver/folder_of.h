// folder_of.h - the folder a file is in, as open(), stat() and flock() want it.
#pragma once

#include <filesystem>

namespace archiver {

// "." for a bare name, whose parent_path() is empty.
inline std::filesystem::path folderOf(const std::filesystem::path& file) {
    return file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
}

}  // namespace archiver
