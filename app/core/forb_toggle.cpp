// forb_toggle.cpp - the always-on-top toggle behind ForB.
#include "app/core/forb_toggle.h"

#include "app/core/clsMoveFront.h"
#include "app/core/window_texts.h"

namespace app {

ForBLook ForB_Click(const std::string& caption, platform::WindowManager& windowManager,
                    platform::WindowHandle myHWND) {
    clsMoveFront moveFront(windowManager);
    if (caption == texts::kFrontCaption) {
        moveFront.Front(true);
        moveFront.Change(myHWND);
        return {texts::kBackCaption, texts::kBackColor, true};
    }
    // Front is still false from the constructor, so this Change releases the window; the caption
    // returned makes the next press raise it again.
    moveFront.Change(myHWND);
    return {texts::kFrontCaption, texts::kFrontColor, false};
}

}  // namespace app
