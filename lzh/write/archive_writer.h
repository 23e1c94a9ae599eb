// archive_writer.h - builds an archive member by member.
//
// Compression (prepareMember) is separate from writing (ArchiveWriter::write) so
// that callers can compress several files on several threads and still write
// them in their order: the archive is then byte-identical whatever the number of
// threads. Memory stays bounded: compressed data beyond a few MiB spills to an
// unlinked temporary file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "lzh/common/byte_io.h"
#include "lzh/common/error.h"
#include "lzh/common/progress.h"
#include "lzh/common/text_sink.h"
#include "lzh/encode/encoder.h"
#include "lzh/format/header_writer.h"
#include "lzh/format/member.h"

namespace lzh {

// What to store and where its bytes come from.
struct SourceEntry {
    std::string path;  // stored name: UTF-8, "/"-separated, relative
    EntryType type = EntryType::File;
    std::string source;      // the file to read (File only); a plain string, as
                             // a path's parsed parts cost hundreds of bytes each
    std::string linkTarget;  // Symlink only
    // What `source` was when collected: it is read only while it is still
    // that file (FileSource::openCollected). 0/0: any regular file.
    uint64_t device = 0;
    uint64_t inode = 0;
    bool followLink = false;      // `source` was named through a link: follow it
    int64_t mtime = 0;            // Unix seconds
    uint32_t unixMode = 0100644;  // st_mode with type bits
    uint32_t uid = 0;
    uint32_t gid = 0;
};

struct WriterOptions {
    EncodeOptions encode;
    HeaderOptions header;
    // Where spilled compressed data lives; empty: $TMPDIR or /tmp.
    std::filesystem::path spillDir;
    // Files stored as text (text_sink.h): converted first into an unnamed
    // file in spillDir, so the member's sizes and CRC are of what it holds.
    TextForm text = TextForm::Binary;
};

class SpillBuffer;  // compressed bytes in memory or an unlinked temporary file

// A member compressed and ready to be written: its header fields and its data.
class PreparedMember {
  public:
    PreparedMember();
    PreparedMember(PreparedMember&&) noexcept;
    PreparedMember& operator=(PreparedMember&&) noexcept;
    ~PreparedMember();

    Member member;                      // method, sizes, CRC, name, type, time, mode
    std::unique_ptr<SpillBuffer> data;  // exactly member.packedSize bytes, unless inPlace
    PartIndex parts;                    // where its parts start, for the header (or none)
    // The data went out already, through ArchiveWriter::beginStreamed: only
    // the header is left to put in place.
    bool inPlace = false;
};

// Compresses one entry; stores it as -lh0- when compression does not make it
// smaller, and as -lhd- when it is a directory. Safe to call from any thread.
Expected<PreparedMember> prepareMember(const SourceEntry& entry, const WriterOptions& options,
                                       const ProgressFn& progress = {});

class ArchiveWriter {
  public:
    ArchiveWriter(ByteSink& out, HeaderOptions header);
    // A writer that can also stream a member's data before its header is known.
    ArchiveWriter(RewritableSink& out, HeaderOptions header);

    // Writes the header and data of a prepared member. After beginStreamed:
    // puts the header in place of the provisional one when the member is
    // inPlace, or else drops what was streamed and writes the member whole.
    Status write(PreparedMember& m);
    // Starts a member whose data is joined while it is written, so that it
    // need not be held and copied: a header for `provisional` (its member
    // and index of parts), which must have the final header's length (sizes
    // on the same side of 4 GiB), then the data through the returned sink.
    // Finish with write(). Needs the rewritable sink; the sink is the
    // writer's and lives until write().
    Expected<ByteSink*> beginStreamed(const PreparedMember& provisional);
    bool canStream() const { return rewritable_ != nullptr; }
    // Whether writing the streamed data failed: an error of the archive, not
    // of the file being compressed.
    bool streamFailed() const { return streamed_ && streamed_->sink->failed; }
    // Copies an existing member (header and data) byte for byte, unchanged.
    Status copyMember(SeekableSource& from, const Member& m);
    // Writes the end-of-archive mark. Only keepAfterEnd() may follow it.
    Status finish();
    // After finish(): `size` bytes of `from` at `offset`, byte for byte: what
    // followed an old archive's end mark and was no member of it.
    Status keepAfterEnd(SeekableSource& from, uint64_t offset, uint64_t size);

    uint64_t bytesWritten() const { return written_; }

  private:
    // The data of a streamed member, counted on its way out.
    class StreamSink final : public ByteSink {
      public:
        explicit StreamSink(ByteSink& out) : out_(out) {}
        Status write(const uint8_t* data, size_t n) override {
            count += n;
            Status s = out_.write(data, n);
            if (!s) failed = true;
            return s;
        }
        uint64_t count = 0;
        bool failed = false;

      private:
        ByteSink& out_;
    };
    struct Streamed {
        uint64_t headerAt = 0;  // in the rewritable sink
        size_t headerSize = 0;
        std::unique_ptr<StreamSink> sink;
    };
    Status finishStreamed(PreparedMember& m, Streamed& st);
    Status copyRange(SeekableSource& from, uint64_t offset, uint64_t size,
                     const std::string& member);

    ByteSink& out_;
    RewritableSink* rewritable_ = nullptr;
    HeaderOptions header_;
    uint64_t written_ = 0;
    bool finished_ = false;
    std::optional<Streamed> streamed_;
};

}  // namespace lzh
