// operation_run.h - OperationRun, the values one run of LZH_Files or
// LZH_Folder owns, and the shared steps every such run uses.
//
// Nothing here outlives the run: the output buffer, the skip-on-failure mode
// with its pending number, and at most one dialog object.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "archive/output_buffer.h"
#include "archive/skip_on_failure.h"
#include "dialogs/clsDialog.h"
#include "platform/services.h"

namespace archive {

struct OperationRun {
    OperationRun(platform::Services& s, bool soku, bool windows = false)
        : services(s), sokuExe(soku), windowsExe(windows) {}

    platform::Services& services;
    const bool sokuExe;
    const bool windowsExe;  // the executable for Windows: "--target=windows"
    OutputBuffer buffer;
    SkipOnFailure mode;

    // The operation's dialog object, made on first need and reused afterwards.
    dialogs::clsDialog& dialog();

    // A message box with no title of its own.
    platform::MessageAnswer ask(const std::string& body, platform::MessageStyle style);

  private:
    std::unique_ptr<dialogs::clsDialog> dialogObject_;
};

// Runs an operation's steps to whichever end they reach: a refusal shows its
// message; any other early end, and a box or dialog that fails outright, ends
// quietly.
void runToEnd(OperationRun& op, const std::function<void()>& steps);

// Ends the operation with the library message when the archiver library is not
// at its fixed place.
void Check_Archiver(OperationRun& op);

// Passes one command line to Unlha with the operation's buffer. Returns Unlha's
// result, or nullopt when the call could not be made: that is a skipped step,
// the buffer is unchanged and the failure is pending. A call the user stopped
// ends the operation silently (OperationEnds). Callers that the operations
// guard call op.mode.guard() first.
std::optional<int> Run_Archiver(OperationRun& op, const std::string& commandLine);

// The start of the self-extracting command: "s  -gw3 -gu1 " ("s  -gw2 -gu1 "
// in instant mode), followed by "--target=windows " for a Windows executable.
std::string conversionStart(const OperationRun& op);

// The completion message: the buffer's text under title, OK only.
void Show_Result(OperationRun& op, const std::string& title);

// Whether anything already sits at path. Used to keep a user's earlier archive
// of the same name; a lookup that cannot tell counts as "something is there".
bool somethingAt(OperationRun& op, const std::string& path);

// Deletes the intermediate archive only when the conversion succeeded and the
// archive is this operation's own; a failing deletion is skipped.
void deleteIntermediateArchive(OperationRun& op, const std::string& archivePath,
                               std::optional<int> conversionResult, bool existedBefore);

}  // namespace archive
