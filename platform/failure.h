// failure.h - how a platform operation says that it failed outright.
//
// "Not found" is never a failure: a lookup that finds nothing returns the empty
// text. A Failure is the other outcome (a folder that cannot be read, a library
// that cannot be loaded, a folder that cannot be made) and carries a number above
// 0 so that the operations can keep it as their pending error number.
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

class Failure : public std::runtime_error {
  public:
    // number: errno where the system gave one, otherwise one of the numbers below;
    // always above 0. detail: precise English, for diagnostics only.
    Failure(int number, const std::string& detail)
        : std::runtime_error(detail), number_(number > 0 ? number : kUnknown) {}

    int number() const noexcept { return number_; }

    // Numbers for failures that have no errno of their own.
    static constexpr int kUnknown = 1000;
    static constexpr int kLibraryNotLoaded = 1001;  // dlopen refused the archiver library
    static constexpr int kEntryMissing = 1002;      // the library has no Unlha

  private:
    int number_;
};

}  // namespace platform
