// operation_run.cpp - the shared steps: the library check, the archiver call, the
// completion message, and the end of an operation.
#include "archive/operation_run.h"

#include "platform/archiver_location.h"

namespace archive {

dialogs::clsDialog& OperationRun::dialog() {
    if (!dialogObject_) dialogObject_ = std::make_unique<dialogs::clsDialog>(services.ui);
    return *dialogObject_;
}

platform::MessageAnswer OperationRun::ask(const std::string& body, platform::MessageStyle style) {
    return services.ui.messageBox(body, style, std::nullopt);
}

void runToEnd(OperationRun& op, const std::function<void()>& steps) {
    try {
        steps();
    } catch (const OperationEnds&) {
    } catch (const InputRefused&) {
        try {
            op.ask("入力文字列が不正です", platform::MessageStyle::OkInformation);
        } catch (const platform::Failure&) {
        }
    } catch (const platform::Failure&) {
        // Only boxes and dialogs get here; every other step is wrapped in the mode.
    }
}

void Check_Archiver(OperationRun& op) {
    std::string libraryPath = platform::archiverLibraryPath(op.services.environment);
    bool missing = op.mode.holds([&] {
        return op.services.fileSystem.lookup(libraryPath, platform::LookupMask::PlainFiles).empty();
    });
    if (!missing) return;
    op.ask(std::string(platform::kArchiverLibraryName) + "を" +
               platform::archiverLibraryFolder(op.services.environment) + " に置いてください。",
           platform::MessageStyle::Ok);
    throw OperationEnds{};
}

std::optional<int> Run_Archiver(OperationRun& op, const std::string& commandLine) {
    std::optional<int> result;
    try {
        op.mode.step([&] {
            result = op.services.archiver.Unlha(commandLine, op.buffer.data(), op.buffer.size());
        });
    } catch (const platform::ArchiverCancelled&) {
        // The user stopped the call: no question, message or deletion may follow,
        // and the archiver has already removed what it was writing.
        throw OperationEnds{};
    }
    return result;
}

std::string conversionStart(const OperationRun& op) {
    return std::string(op.sokuExe ? "s  -gw2 -gu1 " : "s  -gw3 -gu1 ") +
           (op.windowsExe ? "--target=windows " : "");
}

void Show_Result(OperationRun& op, const std::string& title) {
    op.services.ui.messageBox(op.buffer.text(), platform::MessageStyle::Ok, title);
}

bool somethingAt(OperationRun& op, const std::string& path) {
    try {
        return !op.services.fileSystem.lookup(path, platform::LookupMask::AllEntries).empty();
    } catch (const platform::Failure&) {
        return true;  // not a step of the operation: nothing becomes pending
    }
}

void deleteIntermediateArchive(OperationRun& op, const std::string& archivePath,
                               std::optional<int> conversionResult, bool existedBefore) {
    // Without a finished executable the archive is the user's only result, and an
    // archive that was there before is the user's own: neither may go.
    if (conversionResult != 0 || existedBefore) return;
    op.mode.step([&] { op.services.fileSystem.deleteFile(archivePath); });
}

}  // namespace archive
