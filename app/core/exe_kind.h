// exe_kind.h - the kind of self-extracting executable the window makes, the
// one choice it keeps between runs.
//
// Recipients of a self-extracting archive are most often on Windows; the
// window asks the same questions either way and makes the one chosen here.
#pragma once

namespace app {

enum class ExeKind {
    Linux,    // a .run (the default)
    Windows,  // an .exe
};

class ExeKindChoice {
  public:
    virtual ~ExeKindChoice() = default;
    virtual ExeKind exeKind() const = 0;
    // Keeps `kind` for this run and the next ones.
    virtual void setExeKind(ExeKind kind) = 0;
};

}  // namespace app
