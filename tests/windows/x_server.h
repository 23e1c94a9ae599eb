// x_server.h - a display of its own (Xvfb) for a test that shows windows, and
// xdotool to act as the person in front of it.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace windows_test {

class XServer {
  public:
    XServer();  // waits until the server takes clients
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& display() const { return display_; }

    // The first visible window whose title matches `regex`, waited for up to
    // `seconds`; empty when none came.
    std::string waitForWindow(const std::string& regex, int seconds = 60) const;
    // Gives `window` the keyboard, then presses keys there (xdotool's names:
    // "Return", "ctrl+a") or types `text`.
    bool key(const std::string& window, const std::string& keys) const;
    bool type(const std::string& window, const std::string& text) const;

  private:
    bool xdotool(const std::vector<std::string>& args, std::string* out = nullptr) const;
    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace windows_test
