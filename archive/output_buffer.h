// output_buffer.h - the 1024-byte report buffer that one operation's archiver
// calls share: each call starts from what the previous one left in it.
#pragma once

#include <string>

namespace archive {

class OutputBuffer {
  public:
    static constexpr unsigned long kSize = 1024;

    char* data() { return bytes_.data(); }
    unsigned long size() const { return kSize; }

    // The characters before the first NUL.
    std::string text() const { return bytes_.substr(0, bytes_.find('\0')); }

  private:
    std::string bytes_ = std::string(kSize, '\0');
};

}  // namespace archive
