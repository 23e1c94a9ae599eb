// operation_request.h - what one press or drop asks of an operation object.
//
// The handlers decide which operation runs and with which file-list string; an
// OperationRunner carries that out (a fresh clsLZH in the program, a recorder in
// tests). Keeping the decision apart from the run is what lets the window, the
// scenario runner and the tests share the very same dispatch code.
#pragma once

#include <optional>
#include <string>

namespace app {

// LZH_Extract: the archive dropStr names is extracted whatever its name (files
// named at start that are archives by their content).
enum class Operation { LZH_Files, LZH_Folder, LZH_Extract };

struct OperationRequest {
    Operation operation = Operation::LZH_Files;
    std::optional<std::string> dropStr;  // absent: not set, the operation asks
    bool sokuExe = false;

    bool operator==(const OperationRequest&) const = default;
};

class OperationRunner {
  public:
    virtual ~OperationRunner() = default;

    // Runs one operation to its end on a fresh operation object, then releases it.
    virtual void run(const OperationRequest& request) = 0;
};

}  // namespace app
