// extract_lzh.cpp - LZH_Files' extraction: into a folder named after the
// archive, beside it or under a chosen folder, made when it is missing.
#include "archive/command_text.h"
#include "archive/operation_steps.h"

namespace archive {
namespace {

// The folder the archive is extracted into: its base name, or for an archive
// taken by its content whose name has no dot, the name and ".d".
std::string folderName(const FilesSelection& sel) {
    if (sel.anyName && sel.fileName.find('.') == std::string::npos) return sel.fileName + ".d";
    return baseName(sel.fileName);
}

}  // namespace

void Extract_LZH(OperationRun& op, FilesSelection& sel) {
    using platform::MessageAnswer;
    using platform::MessageStyle;
    platform::FileSystem& fs = op.services.fileSystem;

    if (!op.sokuExe) {
        MessageAnswer place = op.ask(std::string("LZHファイルと同一場所に解凍しますか？") + kCrLf +
                                         "別ディレクトリーに解凍は ⇒「いいえ」",
                                     MessageStyle::YesNoExclamation);
        if (place == MessageAnswer::No) {
            std::string chosen = op.dialog().Get_Folder();
            if (chosen.empty()) throw OperationEnds{};
            sel.targetFolder = chosen + "/";
        }
    }

    std::string destination;
    op.mode.step([&] { destination = sel.targetFolder + folderName(sel); });

    // Built before the folder is made, so that a refusal leaves nothing behind.
    std::string commandLine = "e " + Q(sel.selection) + " " + Q(destination + "/");

    // An empty destination (its base name failed) names no folder to make.
    if (!destination.empty() && op.mode.holds([&] {
            return fs.lookup(destination, platform::LookupMask::FilesAndDirectories).empty();
        })) {
        op.mode.step([&] { fs.createFolder(destination); });
    }

    op.mode.guard();
    Run_Archiver(op, commandLine);
    if (!op.sokuExe) Show_Result(op, "　　解凍完了");
}

}  // namespace archive
