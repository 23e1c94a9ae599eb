// start_dispatch.cpp - files named at start: archives by content, the rest as a drop.
#include "app/core/start_dispatch.h"

#include "app/core/archive_content.h"
#include "app/core/drop_dispatch.h"

namespace app {

void openAtStart(const std::vector<std::string>& items, platform::FileSystem& fileSystem,
                 platform::UserInterface& ui, OperationRunner& runner) {
    std::vector<std::string> others;
    for (const std::string& item : items) {
        if (holdsLzhArchive(item)) {
            runner.run({Operation::LZH_Extract, item, false});
        } else {
            others.push_back(item);
        }
    }
    dropDispatch(others, fileSystem, ui, runner);
}

}  // namespace app
