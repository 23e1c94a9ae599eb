// windows_names.h - entry names changed into names Windows can hold.
//
// Windows refuses or quietly alters some names that other systems store
// freely: the device names (CON, NUL, COM1, ... with or without an extension),
// a trailing dot or space (dropped by the system, so "a." would land on "a"),
// the characters <>:"|?* and "\", and control characters. ":" would even open
// a stream of another file. Such a component is changed, never dropped, and
// the caller reports the name it was written under. The rules are text alone,
// so they run and are tested on any system.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lzh {

struct WindowsPath {
    std::vector<std::string> components;  // UTF-8, each one Windows can hold
    bool changed = false;                 // some component differs from the entry's
};

// One component (UTF-8, from entryComponents) as Windows can hold it: each
// forbidden character, and each byte that is not UTF-8, becomes "_"; trailing
// dots and spaces become "_"; a device name gets "_" in front ("CON.txt" ->
// "_CON.txt").
std::string windowsComponent(std::string_view component);

// Every component of a safe relative path (entryComponents) so changed.
WindowsPath windowsPath(std::span<const std::string> components);

// "a/b/c" from components, for reports.
std::string joinedPath(std::span<const std::string> components);

}  // namespace lzh
