// select_files.cpp - LZH_Files' first half: where the selection comes from,
// whether it is one file or a file-list string, and what a single file is.
//
// A file-list string is unquoted, so its folder part is found by looking up ever
// longer texts before a space until one names an existing entry.
#include "archive/command_text.h"
#include "archive/long_path.h"
#include "archive/operation_steps.h"

namespace archive {

namespace {

using platform::LookupMask;

bool endsWithLetters(const std::string& text, const char* three) {
    return text.size() >= 3 && text.compare(text.size() - 3, 3, three) == 0;
}

// The selection's long path, its bare name and its folder.
void describeFile(OperationRun& op, FilesSelection& sel) {
    platform::FileSystem& fs = op.services.fileSystem;
    op.mode.step([&] { sel.selection = Long_Path(fs, sel.selection); });
    if (sel.selection.empty()) throw OperationEnds{};  // the file went between two lookups
    op.mode.step([&] { sel.fileName = fs.lookup(sel.selection, LookupMask::PlainFiles); });
    op.mode.step([&] { sel.sourceFolder = cutEnd(sel.selection, sel.fileName.size() + 1); });
    sel.targetFolder = sel.sourceFolder + "/";
}

void singleFile(OperationRun& op, FilesSelection& sel) {
    describeFile(op, sel);

    // Exactly the stored name's last three characters, upper case only.
    if (endsWithLetters(sel.selection, "LZH")) {
        Extract_LZH(op, sel);
    } else if (endsWithLetters(sel.selection, "CAB") || endsWithLetters(sel.selection, "ZIP")) {
        op.ask("CAB / ZIP 形式の解凍は出来ません", platform::MessageStyle::Ok);
    } else {
        Compress_Files(op, sel);
    }
}

void fileList(OperationRun& op, FilesSelection& sel) {
    platform::FileSystem& fs = op.services.fileSystem;
    const std::string& s = sel.selection;

    std::string folderPart;
    for (std::size_t from = 0;;) {
        std::size_t space = s.find(' ', from);
        if (space == std::string::npos) throw InputRefused{};
        std::string before = s.substr(0, space);
        if (op.mode.holds(
                [&] { return !fs.lookup(before, LookupMask::FilesAndDirectories).empty(); })) {
            folderPart = before;
            sel.folderEnd = space;
            break;
        }
        from = space + 1;
    }
    if (endsWith(folderPart, '/')) throw InputRefused{};  // the root's files: "/ a.txt"

    op.mode.step([&] { folderPart = Long_Path(fs, folderPart); });
    sel.sourceFolder = folderPart;
    sel.targetFolder = sel.sourceFolder + "/";
    Compress_Files(op, sel);
}

}  // namespace

void Select_Files(OperationRun& op, const std::string& dropStr) {
    FilesSelection sel;
    if (dropStr.empty() && !op.sokuExe) {
        sel.selection = op.dialog().Get_Files();
        if (sel.selection.empty()) throw OperationEnds{};
    } else {
        sel.selection = dropStr;
        if (sel.selection.empty() || endsWith(sel.selection, '/')) throw InputRefused{};
    }

    if (op.mode.holds([&] {
            return !op.services.fileSystem.lookup(sel.selection, LookupMask::PlainFiles).empty();
        })) {
        sel.listFlag = false;
    }
    if (sel.listFlag) {
        fileList(op, sel);
    } else {
        singleFile(op, sel);
    }
}

void Select_Archive(OperationRun& op, const std::string& dropStr) {
    FilesSelection sel;
    sel.selection = dropStr;
    sel.listFlag = false;
    sel.anyName = true;
    if (sel.selection.empty() || endsWith(sel.selection, '/')) throw InputRefused{};
    describeFile(op, sel);
    Extract_LZH(op, sel);
}

}  // namespace archive
