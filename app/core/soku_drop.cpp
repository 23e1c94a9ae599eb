// soku_drop.cpp - the instant target.
#include "app/core/soku_drop.h"

#include "app/core/file_list.h"
#include "app/core/window_texts.h"
#include "dialogs/clsDialog.h"

namespace app {
namespace {

using platform::LookupMask;
using platform::MessageStyle;

// Found, or failed outright: either way the test "is it there" holds.
bool holds(const std::optional<std::string>& lookup) { return !lookup || !lookup->empty(); }

// The narrow lookup must come first: the wider mask also covers files, so in the other order a
// plain file would run as a folder. A first lookup that fails outright already settles on
// LZH_Files, and the second is then not made.
void sokuOne(const std::string& item, platform::FileSystem& fileSystem, platform::UserInterface& ui,
             OperationRunner& runner) {
    if (holds(tryLookup(fileSystem, item, LookupMask::PlainFiles))) {
        runner.run({Operation::LZH_Files, item, true});
    } else if (holds(tryLookup(fileSystem, item, LookupMask::FilesAndDirectories))) {
        runner.run({Operation::LZH_Folder, item, true});
    } else {
        ui.messageBox(texts::kDriveMessage, MessageStyle::Ok, std::nullopt);
    }
}

// Builds the whole file-list string before starting anything, so a refusal at any item leaves no
// operation run.
void sokuSeveral(const std::vector<std::string>& items, platform::FileSystem& fileSystem,
                 platform::UserInterface& ui, OperationRunner& runner) {
    const auto refuseFolders = [&ui] {
        ui.messageBox(texts::kFolderRefusal, MessageStyle::OkInformation, std::nullopt);
    };
    const auto d = tryLookup(fileSystem, items.front(), LookupMask::PlainFiles);
    if (!d || d->empty()) return refuseFolders();
    // Item 1's looked-up name gives the length to cut: "/d/a.txt" with "a.txt" is 8 - 5 - 1 = 2
    // characters, "/d". With b.txt beside it the string becomes "/d a.txt b.txt".
    std::string s = cutToFolder(items.front(), *d);
    for (const std::string& item : items) {
        const auto name = tryLookup(fileSystem, item, LookupMask::PlainFiles);
        if (!name || name->empty()) return refuseFolders();
        s += " " + *name;
    }
    // Tested after the lookups, so a drop that both holds a folder and spans several folders gets
    // the folder refusal.
    if (!allInFirstItemsFolder(items)) {
        ui.messageBox(texts::kInputRefusal, MessageStyle::OkInformation, std::nullopt);
        return;
    }
    runner.run({Operation::LZH_Files, s, true});
}

}  // namespace

void sokuDrop(const std::vector<std::string>& items, platform::FileSystem& fileSystem,
              platform::UserInterface& ui, OperationRunner& runner) {
    if (items.empty()) return;
    if (items.size() == 1) {
        sokuOne(items.front(), fileSystem, ui, runner);
    } else {
        sokuSeveral(items, fileSystem, ui, runner);
    }
}

void sokuChoose(platform::UserInterface& ui, OperationRunner& runner) {
    dialogs::clsDialog dialog(ui);
    // Set before Get_Files, which returns the choice that this setting governs.
    dialog.MultiSelect(true);
    const std::string chosen = dialog.Get_Files();
    // An empty string means there is no choice to run.
    if (chosen.empty()) return;
    runner.run({Operation::LZH_Files, chosen, true});
}

}  // namespace app
