// colors.h - the system's 0x00BBGGRR colour values as QColor.
#pragma once

#include <QColor>
#include <cstdint>

namespace app {

inline QColor fromBgr(std::uint32_t bgr) {
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

inline constexpr std::uint32_t kWindowBack = 0x00FFFF80;  // light cyan
inline constexpr std::uint32_t kWindowFore = 0x0000C000;  // green; nothing is drawn in it
inline constexpr std::uint32_t kKuvBack = 0x00FFC0FF;     // light pink
inline constexpr std::uint32_t kLineColor = 0x00808080;   // grey
inline constexpr std::uint32_t kLabelText = 0x00FF0000;   // blue

}  // namespace app
