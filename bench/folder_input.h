// folder_input.h - what the folder benchmarks share: the bytes a folder holds
// and where the archive is written.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>

namespace bench {

// Regular files only: a link's target is not stored, so its bytes are not input.
inline std::uint64_t treeBytes(const std::filesystem::path& root) {
    std::uint64_t n = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
        if (e.is_regular_file() && !e.is_symlink()) n += e.file_size();
    return n;
}

// The archive goes to the given folder, else $TMPDIR, else /tmp; never into the input.
inline std::filesystem::path workDir(int argc, char** argv, int at) {
    if (argc > at) return argv[at];
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

}  // namespace bench
