// unique_handle.h - a Windows handle closed once, when its owner goes.
#pragma once

#include <windows.h>

#include <utility>

namespace lzh {

// Sole owner of a Windows handle: it moves but does not copy, and move assignment, reset() and the
// destructor all close through the same path. INVALID_HANDLE_VALUE marks the empty state, in which
// a move leaves its source, so moving never leads to a second close.
class UniqueHandle {
  public:
    UniqueHandle() = default;
    explicit UniqueHandle(HANDLE h) : h_(h) {}
    UniqueHandle(UniqueHandle&& o) noexcept : h_(std::exchange(o.h_, INVALID_HANDLE_VALUE)) {}
    UniqueHandle& operator=(UniqueHandle&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, INVALID_HANDLE_VALUE);
        }
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    ~UniqueHandle() { reset(); }

    HANDLE get() const { return h_; }
    // CreateFileW reports failure as INVALID_HANDLE_VALUE, other calls as null; both count as
    // empty here and are not passed to CloseHandle.
    explicit operator bool() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
    void reset() {
        if (*this) ::CloseHandle(h_);
        h_ = INVALID_HANDLE_VALUE;
    }

  private:
    HANDLE h_ = INVALID_HANDLE_VALUE;
};

}  // namespace lzh
