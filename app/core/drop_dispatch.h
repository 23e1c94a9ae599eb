// drop_dispatch.h - drops on the window, KUV and FolderButton: one procedure.
//
// Which of the three received the drop makes no difference. One item: LZH_Files
// when the plain-files lookup finds it, else LZH_Folder, with dropStr the item as
// delivered. Several items: LZH_Files on the file-list string built from item 1's
// folder and every item's looked-up name. sokuExe is never set here.
//
// Several items that do not all lie in item 1's folder (a search window's
// results) are refused with the input refusal and no operation runs: joining
// their names to item 1's folder would name other files that happen to share
// them. A lookup that fails outright is treated as the instant target treats it
// for one item (LZH_Files, which meets the failure itself); among several it is
// reported with the item's path and no operation runs, since no name can be
// given for it.
#pragma once

#include <string>
#include <vector>

#include "app/core/operation_request.h"
#include "platform/file_system.h"
#include "platform/user_interface.h"

namespace app {

// items: the drop's local paths in order. An empty list is ignored.
void dropDispatch(const std::vector<std::string>& items, platform::FileSystem& fileSystem,
                  platform::UserInterface& ui, OperationRunner& runner);

}  // namespace app
