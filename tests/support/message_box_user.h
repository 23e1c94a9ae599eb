// message_box_user.h - a test's person who only ever meets message boxes.
//
// Derived users decide how each box is answered; an input box or a dialog is a
// test failure, since the flows under test never show one.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/user_interface.h"

class MessageBoxUser : public platform::UserInterface {
  public:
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
};
