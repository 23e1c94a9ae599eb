// recording_user.h - a user who reads every message box and presses OK, the
// only answer the handlers' own boxes take. Any other box is a test failure.
#pragma once

#include "platform/user_interface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct ShownMessage {
    std::string body;
    platform::MessageStyle style;
    std::string title;

    bool operator==(const ShownMessage&) const = default;
};

class RecordingUser final : public platform::UserInterface {
  public:
    platform::MessageAnswer messageBox(const std::string& body, platform::MessageStyle style,
                                       const std::optional<std::string>& title) override {
        messages.push_back({body, style, platform::shownTitle(title)});
        return platform::MessageAnswer::Ok;
    }
    std::string inputBox(const std::string& prompt, const std::optional<std::string>&,
                         const std::string&) override {
        ADD_FAILURE() << "unexpected input box: " << prompt;
        return {};
    }
    std::string openFiles(const platform::OpenFileSettings&) override {
        ADD_FAILURE() << "unexpected file-open dialog";
        return {};
    }
    std::string chooseFolder(const std::string&) override {
        ADD_FAILURE() << "unexpected folder chooser";
        return {};
    }

    std::vector<ShownMessage> messages;
};
