// clsLZH_runner.cpp - runs a request on a fresh clsLZH.
#include "app/core/clsLZH_runner.h"

#include "archive/clsLZH.h"

namespace app {

// A new object for each run keeps the dropStr or sokuExe of one request from reaching the next.
void ClsLzhRunner::run(const OperationRequest& request) {
    archive::clsLZH operation(services_);
    operation.sokuExe(request.sokuExe);
    if (request.dropStr) operation.dropStr(*request.dropStr);
    // Without a choice the pointer is null, the test stops there and false is passed.
    operation.windowsExe(exeKind_ && exeKind_->exeKind() == ExeKind::Windows);
    switch (request.operation) {
        case Operation::LZH_Files:
            operation.LZH_Files();
            break;
        case Operation::LZH_Folder:
            operation.LZH_Folder();
            break;
        case Operation::LZH_Extract:
            operation.LZH_Extract();
            break;
    }
}

}  // namespace app
