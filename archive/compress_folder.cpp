// compress_folder.cpp - LZH_Folder: one folder, with its structure, into an
// archive inside it or in a chosen place, and optionally into a
// self-extracting executable that replaces the archive.
//
// The archive command is not guarded (only the conversion is), so a failure
// skipped before it still lets it run.
#include "archive/command_text.h"
#include "archive/operation_steps.h"

namespace archive {

namespace {

using platform::LookupMask;
using platform::MessageAnswer;
using platform::MessageStyle;

std::string takeFolder(OperationRun& op, const std::string& dropStr) {
    platform::FileSystem& fs = op.services.fileSystem;
    if (dropStr.empty()) {
        std::string chosen = op.dialog().Get_Folder();
        if (chosen.empty() || endsWith(chosen, '/'))
            throw OperationEnds{};  // cancelled, or the root
        return chosen;
    }
    // A folder path ending in "/" (the root dropped) has no own name to cut by.
    if (endsWith(dropStr, '/')) throw OperationEnds{};
    if (op.mode.holds([&] { return fs.lookup(dropStr, LookupMask::FilesAndDirectories).empty(); }))
        throw OperationEnds{};
    return dropStr;
}

// The folder's last component as stored. A hidden folder chosen in the dialog
// is not admitted by the usual mask, so it takes its name from the mask that
// admits hidden entries; a folder that neither finds is gone, and the
// operation ends. A lookup that fails outright is skipped like any step: the
// name stays empty and the guard before the conversion ends the operation.
std::string ownNameOf(OperationRun& op, const std::string& folder) {
    platform::FileSystem& fs = op.services.fileSystem;
    std::string ownName;
    if (op.mode.step([&] { ownName = fs.lookup(folder, LookupMask::FilesAndDirectories); }) &&
        ownName.empty()) {
        if (op.mode.step([&] { ownName = fs.lookup(folder, LookupMask::AllEntries); }) &&
            ownName.empty())
            throw OperationEnds{};
    }
    return ownName;
}

}  // namespace

void Compress_Folder(OperationRun& op, const std::string& dropStr) {
    const std::string folder = takeFolder(op, dropStr);
    if (folder.empty()) throw OperationEnds{};

    std::string place = folder + "/";
    const std::string ownName = ownNameOf(op, folder);
    std::string parent;
    op.mode.step([&] { parent = cutEnd(folder, ownName.size()); });

    if (!op.sokuExe) {
        MessageAnswer keep = op.ask(place + "　に圧縮ファイルを置きますか？" + kCrLf +
                                        "別ディレクトリーに保存は ⇒「いいえ」",
                                    MessageStyle::YesNoExclamation);
        if (keep == MessageAnswer::No) {
            std::string chosen = op.dialog().Get_Folder();
            if (chosen.empty()) {
                Show_Result(op, "フォルダー圧縮LZHファイル作成完了");
                return;
            }
            place = chosen + "/";
        }
    }

    const std::string archivePath = place + ownName + ".LZH";
    const std::string archiveCommand =
        "a " + Q(archivePath) + " " + Q(parent) + " -x1 -r2 " + Q(ownName);
    const bool existedBefore = somethingAt(op, archivePath);
    Run_Archiver(op, archiveCommand);

    if (!op.sokuExe) {
        if (op.ask("自動解凍EXEにしますか？", MessageStyle::YesNoQuestion) == MessageAnswer::No) {
            Show_Result(op, "　　LZH 圧縮ファイル作成完了");
            return;
        }
    }

    const std::string conversion = conversionStart(op) + Q(archivePath) + " -x1 -r2 " + Q(place);
    op.mode.guard();
    std::optional<int> result = Run_Archiver(op, conversion);
    if (!op.sokuExe) Show_Result(op, "フォルダー圧縮自動解凍EXE作成完了");
    deleteIntermediateArchive(op, archivePath, result, existedBefore);
}

}  // namespace archive
