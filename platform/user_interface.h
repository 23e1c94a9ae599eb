// user_interface.h - the user's boxes and dialogs, as the operations need them.
//
// Every call is modal and returns only when the user has answered. A box given no
// title of its own (std::nullopt) shows the application's title, kApplicationTitle;
// an implementation resolves that with shownTitle(). The Qt forms live in app/;
// tests and the scenario runner answer with a scripted user.
#pragma once

#include <optional>
#include <string>

namespace platform {

inline constexpr const char* kApplicationTitle = "TolvekLZH";

// The message box styles, by the numbers the operations use.
enum class MessageStyle : int {
    Ok = 0,                 // OK button, no icon
    YesNoQuestion = 36,     // Yes and No, question icon
    YesNoExclamation = 52,  // Yes and No, exclamation (warning) icon
    OkInformation = 64,     // OK button, information icon
};

enum class MessageAnswer { Ok, Yes, No };

inline bool hasYesNo(MessageStyle style) {
    return style == MessageStyle::YesNoQuestion || style == MessageStyle::YesNoExclamation;
}

inline std::string shownTitle(const std::optional<std::string>& title) {
    return title ? *title : std::string(kApplicationTitle);
}

// What clsDialog hands to the file-open dialog.
struct OpenFileSettings {
    std::string title;    // never empty: clsDialog stores its default first
    std::string filter;   // description and pattern texts in pairs, each part
                          // separated from the next by one NUL; "*.*" means every file
    int filterIndex = 1;  // 1-based pair selected at first
    bool multiSelect = false;
    std::string initialDir;  // empty: the platform chooses
};

class UserInterface {
  public:
    virtual ~UserInterface() = default;

    // Returns Ok for the OK styles, Yes or No for the Yes/No styles.
    virtual MessageAnswer messageBox(const std::string& body, MessageStyle style,
                                     const std::optional<std::string>& title) = 0;

    // prompt may hold "\r\n". Returns the text as typed, or the empty text when
    // the user cancels.
    virtual std::string inputBox(const std::string& prompt, const std::optional<std::string>& title,
                                 const std::string& defaultText) = 0;

    // Returns the empty text on cancel. One file chosen: its full path. Several:
    // their folder (no closing "/"), then for each file one space and its bare
    // name, nothing quoted (names may contain spaces).
    virtual std::string openFiles(const OpenFileSettings& settings) = 0;

    // title is shown above the folder tree. Returns the chosen folder without a
    // closing "/" (the root is "/"), or the empty text on cancel.
    virtual std::string chooseFolder(const std::string& title) = 0;
};

}  // namespace platform
