// clsMoveFront.h - one z-order change of a window: raise above all, or release.
//
// Either way the window's frame moves to the screen's top-left corner with its
// size kept: the window manager call moves as well as restacks.
#pragma once

#include "platform/window_manager.h"

namespace app {

class clsMoveFront {
  public:
    // Class_Initialize: Front starts false.
    explicit clsMoveFront(platform::WindowManager& windowManager);

    bool Front() const;
    void Front(bool NewValue);

    // Applies the z-order Front asks for to myHWND.
    void Change(platform::WindowHandle myHWND);

  private:
    platform::WindowManager& windowManager_;
    bool front_ = false;
};

}  // namespace app
