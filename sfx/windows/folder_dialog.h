// folder_dialog.h - the system's folder chooser.
#pragma once

#include <optional>
#include <string>

namespace sfx {

struct FolderChoice {
    bool shown = false;                  // false: the system could not show the dialog
    std::optional<std::wstring> folder;  // empty when the user cancelled
};

// Asks for a folder with the system's dialog (IFileOpenDialog picking folders),
// opened at `start` and offering it: Enter alone takes it.
FolderChoice chooseFolder(const std::wstring& start, const std::wstring& title);

}  // namespace sfx
