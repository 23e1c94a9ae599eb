// clsDialog.h - the file-open dialog and the folder chooser, returning plain paths.
//
// Holds four settings; Get_Files stores the default filter and title into them
// the first time it finds them empty, so they read back the defaults afterwards.
#pragma once

#include <string>

#include "platform/user_interface.h"

namespace dialogs {

class clsDialog {
  public:
    // Class_Initialize: DirStr empty, then MultiSelect false, through the setters.
    explicit clsDialog(platform::UserInterface& ui);

    std::string FilterStr() const;
    void FilterStr(const std::string& NewValue);
    bool MultiSelect() const;
    void MultiSelect(bool NewValue);
    std::string DirStr() const;
    void DirStr(const std::string& NewValue);
    std::string TitleStr() const;
    void TitleStr(const std::string& NewValue);

    // A file-list string (one full path, or a folder followed by " name" per
    // file), or the empty text when the user cancels.
    std::string Get_Files();

    // The chosen folder without a closing "/" (the root is "/"), or the empty
    // text when the user cancels. Uses none of the settings.
    std::string Get_Folder();

  private:
    // Every "|" becomes one NUL; nothing else changes.
    static std::string Filter_Conv(const std::string& text);

    platform::UserInterface& ui_;
    std::string FilterStr_;
    bool MultiSelect_ = false;
    std::string DirStr_;
    std::string TitleStr_;
};

}  // namespace dialogs
