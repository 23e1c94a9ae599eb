// lzh_pack.cpp - packs an archive with the engine alone, so that scripts/bench
// can time our encoder as a whole process, like the other tools.
//
//   lzh_pack c [-m1|-m5|-m6|-m7|-m0] [-lN] [-h0|-h1|-h2] archive.lzh path...
//
// Paths are stored relative to the working folder; folders are walked in name
// order. Prints nothing on success; errors go to stderr with exit status 1.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "lzh/os/fd_sink.h"
#include "lzh/os/unique_fd.h"
#include "lzh/write/archive_writer.h"
#include "text/error_detail.h"

namespace fs = std::filesystem;

namespace {

// Gives back 1, the exit status of a failed run, so that a caller can report and leave in one
// return. The member name is added after " - " only when the error carries one.
int fail(const std::string& what, const lzh::Error& e) {
    std::fprintf(stderr, "lzh_pack: %s: %s: %s%s%s\n", what.c_str(), lzh::errorKindName(e.kind),
                 text::errorDetail(e).c_str(), e.member.empty() ? "" : " - ", e.member.c_str());
    return 1;
}

// Appends the entry for p to out and, for a folder, calls itself for each child, so out ends up in
// depth-first order.
void collect(const fs::path& p, std::vector<lzh::SourceEntry>& out) {
    struct stat st {};
    // lstat describes a link itself. With stat, a link to a folder would be walked as a folder,
    // and one pointing back up the tree would recurse again and again.
    if (::lstat(p.c_str(), &st) != 0) return;
    lzh::SourceEntry e;
    // "./dir//sub/" becomes "dir/sub/" here, and the loop below drops the last slash.
    e.path = p.lexically_normal().generic_string();
    while (!e.path.empty() && e.path.back() == '/') e.path.pop_back();
    e.source = p;
    e.mtime = st.st_mtime;
    e.unixMode = st.st_mode;
    e.uid = st.st_uid;
    e.gid = st.st_gid;
    if (S_ISDIR(st.st_mode)) {
        e.type = lzh::EntryType::Directory;
        // Pushed before the recursion, so a folder precedes its contents in the archive.
        out.push_back(e);
        std::vector<fs::path> kids;
        for (const auto& d : fs::directory_iterator(p)) kids.push_back(d.path());
        // directory_iterator promises no order; sorting makes runs over the same tree list their
        // members alike.
        std::sort(kids.begin(), kids.end());
        for (const auto& k : kids) collect(k, out);
    } else if (S_ISLNK(st.st_mode)) {
        e.type = lzh::EntryType::Symlink;
        e.linkTarget = fs::read_symlink(p).string();
        out.push_back(e);
    } else if (S_ISREG(st.st_mode)) {
        // The type keeps its default here. Anything else, such as a socket, FIFO or device,
        // matches no branch and is left out.
        out.push_back(e);
    }
}

int pack(int argc, char** argv) {
    lzh::WriterOptions opt;
    int i = 2;
    // The first word without a leading "-" ends the options, so a later path may itself start with
    // "-".
    for (; i < argc && argv[i][0] == '-'; ++i) {
        std::string a = argv[i];
        if (a == "-m0")
            opt.encode.method = lzh::Method::Lh0;
        else if (a == "-m1")
            opt.encode.method = lzh::Method::Lh1;
        else if (a == "-m5")
            opt.encode.method = lzh::Method::Lh5;
        else if (a == "-m6")
            opt.encode.method = lzh::Method::Lh6;
        else if (a == "-m7")
            opt.encode.method = lzh::Method::Lh7;
        else if (a.rfind("-l", 0) == 0)
            opt.encode.level = std::stoi(a.substr(2));
        else if (a.rfind("-h", 0) == 0)
            opt.header.level = std::stoi(a.substr(2));
        else {
            std::fprintf(stderr, "lzh_pack: unknown option %s\n", a.c_str());
            return 2;
        }
    }
    if (argc - i < 2) {
        std::fprintf(stderr, "usage: lzh_pack c [-m5|-m6|-m7|-m0] [-lN] [-hN] archive path...\n");
        return 2;
    }
    const std::string archive = argv[i++];
    std::vector<lzh::SourceEntry> entries;
    // The walk ends before the archive is created, so a new archive inside a packed folder does
    // not list itself.
    for (; i < argc; ++i) collect(argv[i], entries);

    lzh::UniqueFd fd(::open(archive.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!fd) return fail(archive, lzh::ioError(lzh::IoStep::Create, errno));
    lzh::FdSink sink(fd.get());
    lzh::ArchiveWriter writer(sink, opt.header);
    for (const auto& e : entries) {
        auto pm = lzh::prepareMember(e, opt);
        if (!pm) return fail(e.path, pm.error());
        if (auto s = writer.write(*pm); !s) return fail(e.path, s.error());
    }
    if (auto s = writer.finish(); !s) return fail(archive, s.error());
    // Flushed after finish, so that what finish hands the sink is written out too.
    if (auto s = sink.flush(); !s) return fail(archive, s.error());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "c") == 0) return pack(argc, argv);
    std::fprintf(stderr, "usage: lzh_pack c [-m5|-m6|-m7|-m0] [-lN] [-hN] archive path...\n");
    return 2;
}
