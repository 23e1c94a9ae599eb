// iconv_converter.h - one iconv conversion descriptor, owned.
#pragma once

#include <iconv.h>

#include <optional>
#include <string>
#include <string_view>

namespace lzh {

class IconvConverter {
  public:
    IconvConverter(const char* to, const char* from);
    IconvConverter(const IconvConverter&) = delete;
    IconvConverter& operator=(const IconvConverter&) = delete;
    ~IconvConverter();

    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    // The whole input converted, or nullopt when any byte sequence cannot be.
    std::optional<std::string> convert(std::string_view in);

  private:
    iconv_t cd_;
};

}  // namespace lzh
