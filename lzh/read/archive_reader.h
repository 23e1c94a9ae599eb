// archive_reader.h - walks the members of an archive file.
//
// The first next() reads every header, so that the names can be decoded in
// the one encoding that reads them all (name_guess.h) and a damaged archive
// is known for what it is before anything is written. What that first walk
// keeps is the names' evidence and the damage, not the members: next() reads
// each header again as it comes, so walking an archive costs the same memory
// whatever its number of members. members() keeps them all, for the commands
// that need them at once.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "lzh/common/byte_io.h"
#include "lzh/common/error.h"
#include "lzh/common/progress.h"
#include "lzh/format/member.h"
#include "lzh/format/name_codec.h"

namespace lzh {

struct ReadOptions {
    // How the 8-bit names are read: Auto guesses one encoding from all of
    // them; another is taken as named, a name it cannot read kept as bytes.
    NameEncoding names = NameEncoding::Auto;
    // Read on past damage, as listing, testing and extracting do: a broken
    // header is passed over to the next sound one (archive_resync.h), and a
    // member whose data the file cuts short is still returned, marked. Off,
    // the walk ends at the first damage, which is what a writer must see.
    bool salvage = false;
};

// Bytes of the archive a salvaging walk passed over to read on.
struct Damage {
    uint64_t offset = 0;  // where they begin (a header's offset)
    uint64_t length = 0;  // how many, up to the next sound header
    Error why;            // what was wrong at `offset`
};

class ArchiveReader {
  public:
    // Opens an archive; a file that does not start with a header is scanned as a
    // self-extracting file. NotAnArchive when no header is found. (A POSIX file:
    // archive_file.cpp; elsewhere, fromSource over the system's own file.)
    static Expected<ArchiveReader> open(const std::filesystem::path& path,
                                        const ReadOptions& options = {});
    static Expected<ArchiveReader> fromSource(std::unique_ptr<SeekableSource> source,
                                              const ReadOptions& options = {});

    // The next member, or nullopt at the end of the archive. After the last
    // member that can be read, the damage that ended the walk, every time.
    Expected<std::optional<Member>> next();

    // Decodes the data of `m` (a member next() returned) into `out`,
    // checking its size and CRC.
    Status decode(const Member& m, ByteSink& out, const ProgressFn& progress = {});

    // Back to the first member, to walk the archive again without reopening it.
    void rewind() {
        nextHeader_ = start_;
        walked_ = false;
    }

    // Every member next() returns, read and kept at the first call, and the
    // error next() then returns, if any.
    const std::vector<Member>& members();
    const std::optional<Error>& stop();
    // What a salvaging walk passed over, in the archive's order (the damage
    // that ended it is stop(), not listed here).
    const std::vector<Damage>& damage();
    // The encoding the names were read in (Auto: each name judged alone).
    NameEncoding nameEncoding();

    // Where the archive ends, after its end mark when it has one. Bytes from
    // there to the source's end belong to no member (another archive after
    // the end mark, the user's own data); a rewrite keeps them.
    uint64_t archiveEnd();

    SeekableSource& source() { return *source_; }
    uint64_t archiveStart() const { return start_; }  // size of a self-extracting stub

  private:
    // One step of the walk from a header's offset, which it moves on: the
    // member there, a stretch passed over, or the end (with the damage that
    // ended the walk early). A member whose data the file cuts short may come
    // with either of the last two.
    struct Step {
        std::optional<Member> member;
        std::optional<Damage> damage;
        bool end = false;
        std::optional<Error> stop;
    };

    ArchiveReader(std::unique_ptr<SeekableSource> s, uint64_t start, const ReadOptions& o);
    Step step(uint64_t& pos);
    void readCatalog();
    void nameMember(Member& m) const;

    std::unique_ptr<SeekableSource> source_;
    uint64_t start_ = 0;
    ReadOptions options_;
    bool catalogued_ = false;
    std::vector<Damage> damage_;
    std::optional<Error> end_;  // why the walk ended early
    NameEncoding encoding_ = NameEncoding::Auto;
    bool renameMembers_ = false;  // each name read again in encoding_
    std::optional<std::vector<Member>> members_;
    uint64_t nextHeader_ = 0;  // where next() reads
    bool walked_ = false;      // next() is at the end
    uint64_t archiveEnd_ = 0;  // after the end mark, once catalogued
};

// Decodes the data of file member `m` from `data`, which starts at it, into
// `out`, checking its size and CRC: ArchiveReader::decode for stored bytes the
// caller already holds.
Status decodeMemberData(const Member& m, ByteSource& data, ByteSink& out,
                        const ProgressFn& progress = {});

}  // namespace lzh
