// compress_files.cpp - LZH_Files' compression: the place, the command line for
// one file or a file list, the archive, and the optional self-extracting
// conversion that replaces it.
//
// A file-list string is unquoted, so each name is found by trying ever longer
// candidates, space by space, until one names a plain file in the source folder.
#include "archive/command_text.h"
#include "archive/operation_steps.h"

namespace archive {

namespace {

using platform::LookupMask;
using platform::MessageAnswer;
using platform::MessageStyle;

struct Compression {
    std::string archiveArgument;
    std::string archiveName;
    std::string commandLine;
};

void askPlace(OperationRun& op, FilesSelection& sel) {
    MessageAnswer keep =
        op.services.ui.messageBox(sel.targetFolder + "　に圧縮ファイルを保存しますか？" + kCrLf +
                                      "別ディレクトリーに保存は ⇒「いいえ」",
                                  MessageStyle::YesNoQuestion, std::string("保存場所の指定"));
    if (keep == MessageAnswer::No) {
        sel.targetFolder = op.dialog().Get_Folder() + "/";
        if (sel.targetFolder == "/") throw OperationEnds{};
    }
}

Compression oneFile(OperationRun& op, const FilesSelection& sel) {
    Compression c;
    op.mode.step(
        [&] { c.archiveArgument = Q(sel.targetFolder + baseName(sel.fileName) + ".LZH"); });
    c.commandLine = "a " + c.archiveArgument + " " + Q(sel.selection);
    op.mode.step([&] { c.archiveName = baseName(sel.fileName); });
    return c;
}

// The names after the folder end, each as the name list gets it, and the name
// found last. An empty name is refused: it would stand for whatever file comes
// first in the folder.
std::string resolveNames(OperationRun& op, const FilesSelection& sel, std::string& nameList) {
    platform::FileSystem& fs = op.services.fileSystem;
    const std::string& s = sel.selection;
    auto plainFileIn = [&](const std::string& candidate) {
        return op.mode.holds([&] {
            return fs.lookup(sel.sourceFolder + "/" + candidate, LookupMask::PlainFiles).empty();
        });
    };

    nameList = Q(sel.sourceFolder);
    std::string name;
    bool last = false;
    for (std::size_t pos = sel.folderEnd + 1; !last;) {
        std::size_t space = s.find(' ', pos);
        if (space != std::string::npos) {
            std::size_t end = space;
            std::string candidate = s.substr(pos, end - pos);
            if (candidate.empty()) throw InputRefused{};
            while (plainFileIn(candidate)) {
                if (end == s.size()) throw InputRefused{};
                std::size_t next = s.find(' ', end + 1);
                end = (next != std::string::npos) ? next : s.size();
                candidate = s.substr(pos, end - pos);
            }
            if (endsWith(candidate, '/')) throw InputRefused{};
            name = candidate;
            if (end < s.size()) {
                pos = end + 1;
            } else {
                last = true;
            }
        } else {
            std::string candidate = s.substr(pos);
            if (candidate.empty() || endsWith(candidate, '/')) throw InputRefused{};
            std::string found;
            op.mode.step([&] {
                found = fs.lookup(sel.sourceFolder + "/" + candidate, LookupMask::PlainFiles);
            });
            if (found.empty()) throw InputRefused{};
            name = found;  // the long form, in its stored letter case
            last = true;
        }
        nameList += ' ';
        nameList += Q(name);
    }
    return name;
}

Compression fileList(OperationRun& op, const FilesSelection& sel) {
    Compression c;
    std::string nameList;
    std::string lastName = resolveNames(op, sel, nameList);
    if (lastName.find('.') == std::string::npos) throw InputRefused{};
    std::string defaultName = baseName(lastName);

    if (!op.sokuExe) {
        c.archiveName =
            op.services.ui.inputBox(std::string("新しく作るLZHファイルに名前を付けてください") +
                                        kCrLf + "拡張子は付けないで下さい",
                                    std::nullopt, defaultName);
        if (c.archiveName.empty()) throw OperationEnds{};
    } else {
        c.archiveName = defaultName;
    }
    c.archiveArgument = Q(sel.targetFolder + c.archiveName) + " ";
    c.commandLine = "a -gu1 " + c.archiveArgument + nameList;
    return c;
}

}  // namespace

void Compress_Files(OperationRun& op, FilesSelection& sel) {
    if (!op.sokuExe) askPlace(op, sel);
    Compression c = sel.listFlag ? fileList(op, sel) : oneFile(op, sel);

    // The archive that the command writes, and the one the conversion replaces.
    const std::string archivePath = sel.targetFolder + c.archiveName + ".LZH";

    op.mode.guard();
    const bool existedBefore = somethingAt(op, archivePath);
    Run_Archiver(op, c.commandLine);
    if (!op.sokuExe) {
        if (op.ask("自動解凍EXEにしますか？", MessageStyle::YesNoQuestion) == MessageAnswer::No) {
            Show_Result(op, "　　LZH 圧縮ファイル作成完了");
            return;
        }
    }

    std::string conversion = conversionStart(op) + c.archiveArgument + " " + Q(sel.targetFolder);
    op.mode.guard();
    std::optional<int> result = Run_Archiver(op, conversion);
    deleteIntermediateArchive(op, archivePath, result, existedBefore);
    if (!op.sokuExe) Show_Result(op, "　　圧縮EXE 作成完了");
}

}  // namespace archive
