// window_manager.h - the z-order call of the always-on-top toggle.
#pragma once

namespace platform {

// The window as the window layer hands it out (the Qt layer: its top-level
// QWidget*). Opaque to everything outside that layer.
using WindowHandle = void*;

class WindowManager {
  public:
    virtual ~WindowManager() = default;

    // Sets (stayOnTop true) or clears the window's stays-on-top state, moves the
    // frame's top-left corner to the screen's (0, 0) keeping the size, and shows
    // and activates the window. Failures are not reported.
    virtual void setStaysOnTop(WindowHandle myHWND, bool stayOnTop) = 0;
};

}  // namespace platform
