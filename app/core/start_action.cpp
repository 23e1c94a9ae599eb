// start_action.cpp - the right-click menu's actions.
#include "app/core/start_action.h"

#include <exception>

#include "app/core/drop_dispatch.h"
#include "app/core/extract_here.h"
#include "app/core/soku_drop.h"
#include "app/core/window_texts.h"

namespace app {

int runStartAction(StartAction action, const std::vector<std::string>& files,
                   platform::Services& services, OperationRunner& runner) {
    try {
        switch (action) {
            case StartAction::Compress:
                dropDispatch(files, services.fileSystem, services.ui, runner);
                return 0;
            case StartAction::SelfExtracting:
                sokuDrop(files, services.fileSystem, services.ui, runner);
                return 0;
            case StartAction::ExtractHere:
                return extractHere(files, services) ? 0 : 1;
            default:
                return 2;
        }
    } catch (const std::exception& e) {
        // As the window does: said in a box, not a program ended from inside Qt.
        services.ui.messageBox(texts::kUnexpectedFailure + std::string(e.what()),
                               platform::MessageStyle::Ok, std::nullopt);
        return 1;
    }
}

}  // namespace app
