// extract_scratch.h - a destination inside a scratch root, so that what lands
// beside it ("outside", the root) can be looked at after an extraction.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "lzh/extract/extractor.h"
#include "lzh/read/archive_reader.h"
#include "test_read_support.h"

namespace lzh_test {

struct ExtractScratch {
    TempDir root;
    std::filesystem::path dest = root.path() / "dest";
    std::filesystem::path outside = root.path() / "outside";
    ExtractScratch() {
        std::filesystem::create_directory(dest);
        std::filesystem::create_directory(outside);
    }
    // Writes `members` as an archive in the root and extracts it into dest.
    lzh::ExtractReport extract(const std::vector<MemberPlan>& members,
                               const lzh::ExtractOptions& o = {}) {
        std::filesystem::path archive = root.path() / "a.lzh";
        writeFile(archive, buildArchive(members));
        auto r = lzh::ArchiveReader::open(archive);
        EXPECT_TRUE(r);
        return lzh::extractArchive(*r, dest, o);
    }
    // Everything below the root but the archive.
    std::vector<std::string> rootTree() const {
        auto t = listTree(root.path());
        std::erase(t, std::string("a.lzh"));
        return t;
    }
};

}  // namespace lzh_test
