// lzh_unpack.cpp - tests or extracts an archive with the engine alone, so that
// scripts/bench can time our decoder as a whole process, like the other tools.
//
//   lzh_unpack t archive.lzh
//   lzh_unpack x archive.lzh destdir
//
// Prints nothing on success; errors go to stderr with exit status 1.
#include <cstdio>
#include <cstring>
#include <string>

#include "lzh/extract/extractor.h"
#include "lzh/read/archive_reader.h"
#include "text/error_detail.h"

namespace {

int fail(const std::string& what, const lzh::Error& e) {
    std::fprintf(stderr, "lzh_unpack: %s: %s: %s%s%s\n", what.c_str(), lzh::errorKindName(e.kind),
                 text::errorDetail(e).c_str(), e.member.empty() ? "" : " - ", e.member.c_str());
    return 1;
}

int check(const char* archive, const char* dest) {
    auto r = lzh::ArchiveReader::open(archive);
    if (!r) return fail(archive, r.error());
    lzh::ExtractReport rep = dest ? lzh::extractArchive(*r, dest) : lzh::testArchive(*r);
    if (rep.fatal) return fail(archive, *rep.fatal);
    for (const auto& e : rep.entries) {
        if (e.outcome == lzh::EntryOutcome::Extracted) continue;
        if (e.error) return fail(e.path, *e.error);
        std::fprintf(stderr, "lzh_unpack: %s: not extracted\n", e.path.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "t") == 0) return check(argv[2], nullptr);
    if (argc == 4 && std::strcmp(argv[1], "x") == 0) return check(argv[2], argv[3]);
    std::fprintf(stderr, "usage: lzh_unpack t archive | x archive destdir\n");
    return 2;
}
