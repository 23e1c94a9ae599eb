// forb_toggle.h - the always-on-top toggle behind ForB.
//
// The button's caption is the toggle's whole state: "前に" means not on top (a
// press raises), anything else means on top (a press releases). The compare is
// exact, so an unexpected caption always leads to the release.
#pragma once

#include <cstdint>
#include <string>

#include "platform/window_manager.h"

namespace app {

struct ForBLook {
    std::string caption;
    std::uint32_t color = 0;  // 0x00BBGGRR
    bool front = false;       // what the press asked of the window manager

    bool operator==(const ForBLook&) const = default;
};

// One press of ForB on the window myHWND whose button reads caption; returns the
// look the button takes afterwards. Each press uses a fresh clsMoveFront.
ForBLook ForB_Click(const std::string& caption, platform::WindowManager& windowManager,
                    platform::WindowHandle myHWND);

}  // namespace app
