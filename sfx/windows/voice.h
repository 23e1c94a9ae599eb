// voice.h - where the stub's words go.
//
// A person who double-clicked it reads them in a message box. A script that
// redirected its output (to a file or a pipe) reads them there, in UTF-8, and
// no box waits for a click. The console switches (/x, /list, /?) speak to the
// console they were typed in, when there is one.
#pragma once

#include <string>

#include "lzh/os/windows/unique_handle.h"

namespace sfx {

class Voice {
  public:
    // `console`: a console switch was given. `title`: the title of a box.
    Voice(bool console, std::wstring title);

    // Shows or writes `text` (UTF-8, lines ended by "\n"); `problem` words go
    // to the error output, or into a box with a warning icon.
    void say(const std::string& text, bool problem);
    // True when no message box will be shown.
    bool writes() const { return kind_ != Kind::Box; }

  private:
    enum class Kind { Redirected, Console, Box };
    Kind kind_ = Kind::Box;
    std::wstring title_;
    lzh::UniqueHandle console_;  // CONOUT$ of the console attached to
};

}  // namespace sfx
