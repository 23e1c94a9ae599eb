// clsMoveFront.cpp - one z-order change of a window.
#include "app/core/clsMoveFront.h"

namespace app {

clsMoveFront::clsMoveFront(platform::WindowManager& windowManager) : windowManager_(windowManager) {
    Front(false);
}

bool clsMoveFront::Front() const { return front_; }

void clsMoveFront::Front(bool NewValue) { front_ = NewValue; }

void clsMoveFront::Change(platform::WindowHandle myHWND) {
    windowManager_.setStaysOnTop(myHWND, Front());
}

}  // namespace app
