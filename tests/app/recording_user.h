// recording_user.h - a user who reads every message box and presses OK, the
// only answer the handlers' own boxes take. Any other box is a test failure.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/message_box_user.h"

struct ShownMessage {
    std::string body;
    platform::MessageStyle style;
    std::string title;

    bool operator==(const ShownMessage&) const = default;
};

class RecordingUser final : public MessageBoxUser {
  public:
    platform::MessageAnswer messageBox(const std::string& body, platform::MessageStyle style,
                                       const std::optional<std::string>& title) override {
        messages.push_back({body, style, platform::shownTitle(title)});
        return platform::MessageAnswer::Ok;
    }

    std::vector<ShownMessage> messages;
};
