// extract_report.h - what became of each entry of an extraction or a test,
// whichever system's extraction wrote it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lzh/common/error.h"
#include "lzh/format/member.h"
#include "lzh/read/archive_reader.h"

namespace lzh {

enum class EntryOutcome {
    Extracted,     // written (or, when testing, verified)
    KeptExisting,  // a file of that name was there and is kept
    Refused,       // the name would leave the destination
    Unsupported,   // a method this engine cannot decode
    Failed,        // CRC, truncation, I/O: see error
};

struct EntryResult {
    std::string path;  // the entry's name (UTF-8, control characters not yet masked)
    EntryType type = EntryType::File;
    uint64_t originalSize = 0;  // bytes written: the data fork alone of a MacBinary member
    uint64_t packedSize = 0;
    std::string method;
    EntryOutcome outcome = EntryOutcome::Extracted;
    std::optional<Error> error;
    bool madeRelative = false;       // the stored name began with a separator or a drive
    bool parentsDropped = false;     // ... or with "..", which went
    bool sameNameAsAnother = false;  // KeptExisting because another member took the name
    // The relative path it was written under when that had to differ from
    // `path` (a name the system cannot hold); empty when it is `path`.
    std::string writtenAs;
};

struct ExtractReport {
    std::vector<EntryResult> entries;  // empty when ExtractOptions::onResult took them
    std::vector<Damage> damage;        // what a salvaging reader passed over to read on
    std::optional<Error> fatal;        // why the archive could not be read on (or the walk stopped)
    bool ok() const;                   // no damage, no fatal error and every entry Extracted
};

}  // namespace lzh
