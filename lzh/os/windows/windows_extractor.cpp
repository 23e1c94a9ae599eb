// windows_extractor.cpp - members to files, folder times last, deepest first.
#include "lzh/os/windows/windows_extractor.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

#include "lzh/extract/macbinary_sink.h"
#include "lzh/extract/safe_path.h"
#include "lzh/extract/windows_names.h"
#include "lzh/format/method_table.h"
#include "lzh/os/windows/wide_text.h"
#include "lzh/os/windows/windows_file_source.h"
#include "lzh/os/windows/windows_output_folder.h"

namespace lzh {
namespace {

// Walks an archive member by member, writes the files and folders below one destination and
// records the outcomes in a report. run() drives the reader, one() settles a member's name and
// type, and file() decodes into a temporary file that is committed under its final name. A failing
// member is noted in its entry and the walk goes on; a reader error or a cancellation ends it.
// Folder times are collected on the way and set last, since creating files in a folder changes its
// time.
constexpr uint8_t kDosReadOnly = 0x01;
constexpr uint32_t kUnixOwnerWrite = 0200;

// Keeps a member name the error already carries and otherwise fills in the entry's archive path,
// so r.path must be set first.
void fail(EntryResult& r, EntryOutcome outcome, Error e) {
    if (e.member.empty()) e.member = r.path;
    r.outcome = outcome;
    r.error = std::move(e);
}

// Starts an entry with what the archive says. The outcome is left at its default, which stands
// unless fail() replaces it.
EntryResult resultFor(const Member& m) {
    EntryResult r;
    r.path = m.path;
    r.madeRelative = m.madeRelative;
    r.parentsDropped = m.parentsDropped;
    r.type = m.type;
    r.originalSize = m.originalSize;
    r.packedSize = m.packedSize;
    r.method = m.method;
    return r;
}

// Read-only as the archive says: the DOS attribute, or a Unix mode without
// the owner's write bit.
bool readOnly(const Member& m) {
    // A Unix mode takes precedence over the DOS attribute: 0444 & 0200 is 0, so read-only, while
    // 0644 keeps the bit and is writable.
    if (m.unixMode) return (*m.unixMode & kUnixOwnerWrite) == 0;
    return (m.dosAttributes & kDosReadOnly) != 0;
}

// Windows compares names without letter case: the key two names share when
// they would land on one file.
std::wstring foldedKey(const std::vector<std::wstring>& components) {
    std::wstring key;
    // The components "Docs" and "a.txt" give "\DOCS\A.TXT" once the case is folded.
    for (const std::wstring& c : components) key += L"\\" + c;
    if (!key.empty()) ::CharUpperBuffW(key.data(), static_cast<DWORD>(key.size()));
    return key;
}

// A folder whose time waits for the end of the walk; depth is its number of components, 2 for
// "a\b".
struct PendingFolder {
    std::wstring path;
    size_t depth;
    int64_t mtime;
};

// The state of one run. The reader, output folder and options are borrowed and must outlive it.
class Extraction {
  public:
    Extraction(ArchiveReader& reader, OutputFolder& out, const WindowsExtractOptions& o)
        : reader_(reader), out_(out), o_(o) {}

    void run(ExtractReport& report) {
        for (;;) {
            auto next = reader_.next();
            if (!next) {
                report.fatal = std::move(next).error();
                break;
            }
            if (!*next) break;
            const Member& m = **next;
            // There is no name to create, so neither the callback nor the report sees this entry.
            if (m.type == EntryType::Directory && m.path.empty()) continue;
            // Asked before the entry is added: a member stopped here appears in the fatal error
            // but not among the entries.
            if (o_.onMember && !o_.onMember(m)) {
                report.fatal = cancelled(m.path);
                break;
            }
            report.entries.push_back(resultFor(m));
            if (!one(m, report.entries.back())) {
                report.fatal = report.entries.back().error;
                break;
            }
        }
        // Reached after an early stop too, so folders already made still get their times. "a\b" is
        // stamped before "a"; the stable sort keeps archive order at equal depth, so for a folder
        // listed twice the later time wins.
        std::stable_sort(
            folders_.begin(), folders_.end(),
            [](const PendingFolder& a, const PendingFolder& b) { return a.depth > b.depth; });
        for (const PendingFolder& f : folders_) OutputFolder::setFolderTime(f.path, f.mtime);
    }

  private:
    // False when the whole run must stop (cancelled).
    bool one(const Member& m, EntryResult& r) {
        auto parts = entryComponents(m.path);
        if (!parts) {
            fail(r, EntryOutcome::Refused, std::move(parts).error());
            return true;
        }
        if (m.type == EntryType::Symlink) {
            // A link could lead a later write anywhere; Windows links also need
            // rights a recipient seldom has. Named in the report, not made.
            fail(r, EntryOutcome::Unsupported, invalidRequest(Fault::None, m.path));
            return true;
        }
        // Tested before any folder or file is made, so an unsupported member leaves nothing on
        // disk.
        if (!methodRow(m.method)) {
            fail(r, EntryOutcome::Unsupported, unsupportedMethod(m.method, m.path));
            return true;
        }
        const WindowsPath named = windowsPath(*parts);
        if (named.changed) r.writtenAs = joinedPath(named.components);
        std::vector<std::wstring> wide;
        for (const std::string& c : named.components) wide.push_back(widen(c));

        if (m.type == EntryType::Directory) {
            auto dir = out_.folder(wide, true);
            if (!dir) {
                Error e = std::move(dir).error();
                fail(
                    r,
                    e.kind == ErrorKind::RefusedPath ? EntryOutcome::Refused : EntryOutcome::Failed,
                    e);
                return true;
            }
            if (o_.restoreTimes && m.mtime) folders_.push_back({*dir, wide.size(), *m.mtime});
            return true;
        }
        // The name is claimed before writing and not given back: after "README", a later "readme"
        // is turned away even if the first failed to decode. Folders claim nothing, as several
        // entries may name the same one.
        if (!claimed_.insert(foldedKey(wide)).second) {
            r.sameNameAsAnother = true;
            fail(r, EntryOutcome::KeptExisting,
                 keptExisting(Fault::ClaimedByEarlierMember, m.path));
            return true;
        }
        return file(m, wide, r);
    }

    bool file(const Member& m, const std::vector<std::wstring>& wide, EntryResult& r) {
        // The folder is all but the last component, "a\b" for "a\b\c.txt"; wide must hold at least
        // one.
        std::span<const std::wstring> folderParts(wide.data(), wide.size() - 1);
        auto dir = out_.folder(folderParts, true);
        if (!dir) {
            Error e = std::move(dir).error();
            fail(r, e.kind == ErrorKind::RefusedPath ? EntryOutcome::Refused : EntryOutcome::Failed,
                 e);
            return true;
        }
        // Spares decoding a member that has no place to go. commit() refuses again if the name is
        // taken in the meantime.
        if (OutputFolder::exists(*dir, wide.back())) {
            fail(r, EntryOutcome::KeptExisting, keptExisting(Fault::FileExists, m.path));
            return true;
        }
        auto made = out_.createFile(*dir);
        if (!made) {
            fail(r, EntryOutcome::Failed, std::move(made).error());
            return true;
        }
        WindowsFileSink sink(made->handle.get());
        Status s;
        if (mayHoldMacBinary(m)) {
            // The data passes through dataFork into sink, so dataFork is finished first and sink
            // after it. If a data fork size is known, it replaces the archive's size in the entry.
            MacBinarySink dataFork(sink, m);
            s = reader_.decode(m, dataFork);
            if (s) s = dataFork.finish();
            if (s && dataFork.dataForkBytes()) r.originalSize = *dataFork.dataForkBytes();
        } else {
            s = reader_.decode(m, sink);
        }
        // The last bytes may still sit in the sink's buffer, so a full disk can show up only here;
        // it must come before the commit.
        if (s) s = sink.finish();
        if (!s) {
            OutputFolder::discard(*made);  // nothing half-written stays
            // Read now, because the next line moves the error away.
            const bool cancelled = s.error().kind == ErrorKind::Cancelled;
            fail(r, EntryOutcome::Failed, std::move(s).error());
            return !cancelled;
        }
        const std::optional<int64_t> mtime = o_.restoreTimes ? m.mtime : std::nullopt;
        if (Status c = out_.commit(*made, *dir, wide.back(), mtime, readOnly(m)); !c) {
            Error e = std::move(c).error();
            fail(r, e.kind == ErrorKind::Exists ? EntryOutcome::KeptExisting : EntryOutcome::Failed,
                 e);
        }
        return true;
    }

    ArchiveReader& reader_;
    OutputFolder& out_;
    const WindowsExtractOptions& o_;
    std::vector<PendingFolder> folders_;
    std::set<std::wstring> claimed_;
};

}  // namespace

ExtractReport extractArchiveOnWindows(ArchiveReader& reader, const std::wstring& dest,
                                      const WindowsExtractOptions& options) {
    ExtractReport report;
    auto out = OutputFolder::open(dest);
    if (!out) {
        report.fatal = std::move(out).error();
        return report;
    }
    Extraction(reader, *out, options).run(report);
    return report;
}

}  // namespace lzh
