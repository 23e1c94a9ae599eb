// options.h - one command of the archiver's language, parsed.
//
// The same struct comes from a command-line text (Unlha) and from a shell's
// argument vector (the unlha tool): there is one parser for both.
#pragma once

#include <string>
#include <vector>

#include "lzh/common/text_sink.h"
#include "lzh/encode/encoder.h"
#include "lzh/format/method_table.h"
#include "lzh/format/name_codec.h"
#include "lzh/format/name_forms.h"
#include "sfx/sfx_target.h"
#include "sfx/sfx_trailer.h"

namespace archiver {

struct Command;  // a row of the command table (command_table.h)

// -r0 / -r1 / -r2
enum class Recursion { None, Files, FilesAndFolders };

struct Options {
    const Command* command = nullptr;  // set by the parser, never null after it
    std::vector<std::string> paths;    // the archive first, then the command's other paths
    lzh::Method method = lzh::Method::Lh5;
    int headerLevel = 2;
    int level = lzh::kDefaultLevel;  // --level=N: how hard to search for matches
    bool utf16Always = false;        // -gu1
    bool generic = false;            // --generic: headers without Unix facts
    bool storePaths = false;         // -x1
    Recursion recursion = Recursion::None;
    sfx::SfxKind sfxKind = sfx::SfxKind::AskWhere;
    sfx::SfxTarget sfxTarget = sfx::SfxTarget::Linux;  // --target=linux / --target=windows
    unsigned threads = 0;                              // -jN; 0: every core the process may run on
    bool quiet = false;                                // -q: no report when the command succeeds
    bool overwrite = false;                            // -f: extraction replaces existing files
    // --name-encoding=: how the 8-bit names of an archive read (Auto: guessed
    // from all of them).
    lzh::NameEncoding nameEncoding = lzh::NameEncoding::Auto;
    // a, u: each name stored by its path as written (--as-given), cleaned as
    // asGivenName says; a named link is stored as the link.
    bool asGiven = false;
    bool createAnew = false;        // --create: a ignores an archive already there
    bool timestampArchive = false;  // --timestamp-archive: a, u, d date the archive
    bool removeEmpty = false;       // --remove-empty: d removes an archive left empty
    bool listFields = false;        // --list-fields: l, v list one row of fields a member
    // --pipe: the archive is standard input (l, v, t, p, e, x) or standard
    // output (a, which then makes it anew); its name is only for reports.
    bool pipe = false;
    // --text, --text=euc-jp: a, u store files as text, e, x and p write them
    // back (lzh/common/text_sink.h).
    lzh::TextForm text = lzh::TextForm::Binary;
    // --write-names=: the encoding of the 8-bit names a and u write (the
    // UTF-16 headers beside them as ever).
    lzh::NameForm writeNames = lzh::NameForm::Cp932;
    // --system-names=: how this file system's names are encoded, for the
    // names a and u read from it and those l and v give with --list-fields.
    lzh::NameForm systemNames = lzh::NameForm::Utf8;
    // --cut-names: a, u at header level 0 cut a name too long for it, and say
    // so, rather than refuse the file.
    bool cutNames = false;
    // e and x: where to extract (-w=DIR, or a second word ending in "/");
    // empty: the current folder. The paths after the archive are member names.
    std::string destination;
};

}  // namespace archiver
