// qt_window_manager.h - the z-order call on Qt's stays-on-top flag.
#pragma once

#include "platform/window_manager.h"

namespace app {

// myHWND is the window's top-level QWidget*.
class QtWindowManager final : public platform::WindowManager {
  public:
    void setStaysOnTop(platform::WindowHandle myHWND, bool stayOnTop) override;
};

}  // namespace app
