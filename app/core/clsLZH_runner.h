// clsLZH_runner.h - runs a request on a fresh clsLZH over the given services.
//
// The only road from the window's handlers to the archive operations. In the
// window the archiver calls run on a worker thread behind platform::ArchiverEntry
// (app/qt_progress_archiver.h); nothing here knows.
#pragma once

#include "app/core/exe_kind.h"
#include "app/core/operation_request.h"
#include "platform/services.h"

namespace app {

class ClsLzhRunner final : public OperationRunner {
  public:
    explicit ClsLzhRunner(platform::Services& services) : services_(services) {}
    // With the window's choice of executable, read at each run: a choice
    // changed meanwhile holds from the next operation on.
    ClsLzhRunner(platform::Services& services, const ExeKindChoice& exeKind)
        : services_(services), exeKind_(&exeKind) {}

    // Creates the object, sets dropStr (when given), sokuExe and windowsExe,
    // runs the one operation and releases the object, also when the operation
    // throws.
    void run(const OperationRequest& request) override;

  private:
    platform::Services& services_;
    const ExeKindChoice* exeKind_ = nullptr;  // none: always a .run
};

}  // namespace app
