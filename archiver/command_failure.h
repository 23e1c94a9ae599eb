// command_failure.h - why a command stopped, as the report will say it.
//
// Commands throw this; the C entry turns it into the Japanese report and the
// result code, so no failure path can forget either of them.
#pragma once

#include <stdexcept>
#include <string>

#include "lzh/common/error.h"
#include "text/error_text.h"
#include "tolvek-lzh/unlha.h"

namespace archiver {

class CommandFailure : public std::runtime_error {
  public:
    // `message` is Japanese for the user; `file` names the path concerned (may
    // be empty); `detail` is the precise technical note (may be empty).
    CommandFailure(int code, std::string message, std::string file = {}, std::string detail = {})
        : std::runtime_error(message),
          code_(code),
          message_(std::move(message)),
          file_(std::move(file)),
          detail_(std::move(detail)) {}

    int code() const noexcept { return code_; }
    const std::string& message() const noexcept { return message_; }
    const std::string& file() const noexcept { return file_; }
    const std::string& detail() const noexcept { return detail_; }

  private:
    int code_;
    std::string message_;
    std::string file_;
    std::string detail_;
};

// The result code an engine error stands for.
int codeForError(const lzh::Error& e) noexcept;

// A CommandFailure for an engine error met while working on `file`.
CommandFailure failureFromError(const lzh::Error& e, const std::string& file);

// What a command throws once the progress callback has asked to stop.
CommandFailure cancelledFailure(const std::string& file);

}  // namespace archiver
