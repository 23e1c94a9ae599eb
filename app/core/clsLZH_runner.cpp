// clsLZH_runner.cpp - runs a request on a fresh clsLZH.
#include "app/core/clsLZH_runner.h"

#include "archive/clsLZH.h"

namespace app {

void ClsLzhRunner::run(const OperationRequest& request) {
    archive::clsLZH operation(services_);
    operation.sokuExe(request.sokuExe);
    if (request.dropStr) operation.dropStr(*request.dropStr);
    if (request.operation == Operation::LZH_Files) {
        operation.LZH_Files();
    } else {
        operation.LZH_Folder();
    }
}

}  // namespace app
