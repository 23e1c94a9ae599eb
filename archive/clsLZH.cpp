// clsLZH.cpp - the object's properties and the start of its two operations.
#include "archive/clsLZH.h"

#include "archive/operation_run.h"
#include "archive/operation_steps.h"

namespace archive {

clsLZH::clsLZH(platform::Services& services) : services_(services) {
    sokuExe(false);
    dropStr("");
    windowsExe(false);
}

std::string clsLZH::dropStr() const { return dropStr_; }
void clsLZH::dropStr(const std::string& NewValue) { dropStr_ = NewValue; }
bool clsLZH::sokuExe() const { return sokuExe_; }
void clsLZH::sokuExe(bool NewValue) { sokuExe_ = NewValue; }
bool clsLZH::windowsExe() const { return windowsExe_; }
void clsLZH::windowsExe(bool NewValue) { windowsExe_ = NewValue; }

void clsLZH::LZH_Files() {
    // The run copies both flags and starts with its own buffer and no pending failure, so nothing
    // carries over from an earlier call.
    OperationRun op(services_, sokuExe(), windowsExe());
    // Set before the steps because Select_Files asks through this same dialog object.
    op.dialog().MultiSelect(true);
    runToEnd(op, [&] {
        // Comes first: a missing library throws OperationEnds, so no selection is asked for.
        Check_Archiver(op);
        Select_Files(op, dropStr());
    });
}

void clsLZH::LZH_Folder() {
    OperationRun op(services_, sokuExe(), windowsExe());
    runToEnd(op, [&] {
        Check_Archiver(op);
        Compress_Folder(op, dropStr());
    });
}

void clsLZH::LZH_Extract() {
    // windowsExe keeps its default, since extraction never builds a conversion command.
    OperationRun op(services_, sokuExe());
    runToEnd(op, [&] {
        Check_Archiver(op);
        // An empty dropStr is refused here with a message; no file dialog opens.
        Select_Archive(op, dropStr());
    });
}

}  // namespace archive
