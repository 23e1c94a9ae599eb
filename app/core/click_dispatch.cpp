// click_dispatch.cpp - the presses of the two picture buttons.
#include "app/core/click_dispatch.h"

namespace app {

void KUV_Click(OperationRunner& runner) { runner.run({Operation::LZH_Files, std::nullopt, false}); }

void FolderButton_Click(OperationRunner& runner) {
    runner.run({Operation::LZH_Folder, std::nullopt, false});
}

}  // namespace app
