// drop_dispatch.cpp - drops on the window, KUV and FolderButton.
#include "app/core/drop_dispatch.h"

#include "app/core/file_list.h"
#include "app/core/window_texts.h"

namespace app {
namespace {

using platform::LookupMask;

void dispatchOne(const std::string& item, platform::FileSystem& fileSystem,
                 OperationRunner& runner) {
    const auto name = tryLookup(fileSystem, item, LookupMask::PlainFiles);
    // A failed lookup (no value) is tested first, which also protects the dereference; only a
    // lookup that succeeds with an empty name selects LZH_Folder.
    const bool plainFile = !name || !name->empty();
    runner.run({plainFile ? Operation::LZH_Files : Operation::LZH_Folder, item, false});
}

// All names are looked up before the folder test, so a failed lookup is reported ahead of the
// refusal, and either one returns before the runner is called.
void dispatchSeveral(const std::vector<std::string>& items, platform::FileSystem& fileSystem,
                     platform::UserInterface& ui, OperationRunner& runner) {
    std::vector<std::string> names;
    for (const std::string& item : items) {
        auto name = tryLookup(fileSystem, item, LookupMask::PlainFiles);
        if (!name) {
            ui.messageBox(texts::kLookupFailed + item, platform::MessageStyle::OkInformation,
                          std::nullopt);
            return;
        }
        names.push_back(std::move(*name));  // empty for a folder: two spaces in a row
    }
    // For "/d/a.txt" and "/d/b.txt" the cut drops 5 + 1 characters and leaves "/d"; the loop then
    // makes "/d a.txt b.txt".
    std::string s = cutToFolder(items.front(), names.front());
    for (const std::string& name : names) s += " " + name;

    // The test works on the full paths, since s no longer shows which folder the later names came
    // from.
    if (!allInFirstItemsFolder(items)) {
        ui.messageBox(texts::kInputRefusal, platform::MessageStyle::OkInformation, std::nullopt);
        return;
    }
    runner.run({Operation::LZH_Files, s, false});
}

}  // namespace

void dropDispatch(const std::vector<std::string>& items, platform::FileSystem& fileSystem,
                  platform::UserInterface& ui, OperationRunner& runner) {
    if (items.empty()) return;
    if (items.size() == 1) {
        dispatchOne(items.front(), fileSystem, runner);
    } else {
        dispatchSeveral(items, fileSystem, ui, runner);
    }
}

}  // namespace app
