// progress_line.h - one line on a terminal, redrawn in place with "\r".
#pragma once

#include <chrono>
#include <string>

namespace unlha_tool {

class ProgressLine {
  public:
    explicit ProgressLine(int fd) : fd_(fd) {}
    ~ProgressLine() { clear(); }

    // The UnlhaProgressFn shape; `self` is a ProgressLine.
    static int callback(void* self, const char* file, unsigned long long done,
                        unsigned long long total);

    void clear();

  private:
    void draw(const char* file, unsigned long long done, unsigned long long total);
    int fd_;
    bool drawn_ = false;
};

}  // namespace unlha_tool
