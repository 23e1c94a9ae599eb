// soku_drop.h - the instant target: drops on the image soku.
//
// Every operation started here runs with sokuExe true: no questions and no
// completion messages. One item: LZH_Files for a plain file, LZH_Folder for what
// the files-and-directories lookup finds, else the drive message. Several items
// must all be plain files (else the folder refusal) lying in item 1's folder
// (else the input refusal); then LZH_Files runs on their file-list string.
//
// A lookup that fails outright counts as if its test held: for one item the
// operation is started anyway and meets the failure itself; among several it
// shows the folder refusal.
#pragma once

#include <string>
#include <vector>

#include "app/core/operation_request.h"
#include "platform/file_system.h"
#include "platform/user_interface.h"

namespace app {

// items: the drop's local paths in order. An empty list is ignored.
void sokuDrop(const std::vector<std::string>& items, platform::FileSystem& fileSystem,
              platform::UserInterface& ui, OperationRunner& runner);

// Enter or Space on the starburst: the file chooser of KUV (several files of
// one folder), then LZH_Files in instant mode on the choice, as a drop of the
// same files does; cancelled, nothing runs. Its file-list string is the one a
// drop of the chosen files would build.
void sokuChoose(platform::UserInterface& ui, OperationRunner& runner);

}  // namespace app
