// click_dispatch.h - the presses of the two picture buttons.
//
// Neither sets dropStr, so the operation lets the user choose what to work on.
#pragma once

#include "app/core/operation_request.h"

namespace app {

// KUV: LZH_Files, which asks for files.
void KUV_Click(OperationRunner& runner);

// FolderButton: LZH_Folder, which asks for a folder.
void FolderButton_Click(OperationRunner& runner);

}  // namespace app
