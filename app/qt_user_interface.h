// qt_user_interface.h - the user's boxes and dialogs as Qt widgets.
//
// Every box and dialog is modal for the whole application and parented to the
// owner window (the main window), so it opens over the window and is never
// hidden behind it while the window stays on top. Without an owner they are
// top-level windows of their own.
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/user_interface.h"

namespace app {

class QtUserInterface final : public platform::UserInterface {
  public:
    void setOwner(QWidget* owner) { owner_ = owner; }

    // OK, or はい and いいえ; no icon, question, warning or information icon.
    // Escape and the close button answer いいえ on a Yes/No box.
    platform::MessageAnswer messageBox(const std::string& body, platform::MessageStyle style,
                                       const std::optional<std::string>& title) override;

    // OK and キャンセル; cancel gives the empty text.
    std::string inputBox(const std::string& prompt, const std::optional<std::string>& title,
                         const std::string& defaultText) override;

    // Qt's own file dialog (never the desktop's: it hangs headless runs).
    std::string openFiles(const platform::OpenFileSettings& settings) override;
    std::string chooseFolder(const std::string& title) override;

  private:
    QPointer<QWidget> owner_;
};

}  // namespace app
