// iconv_converter.cpp - strict whole-string conversion through iconv(3).
#include "lzh/format/iconv_converter.h"

#include <cerrno>

namespace lzh {

// Converts whole strings through one iconv descriptor, opened here and closed by the destructor;
// if opening fails, convert returns nullopt. Each conversion first resets the descriptor's shift
// state, so a failed one leaves nothing behind for the next.
IconvConverter::IconvConverter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}

IconvConverter::~IconvConverter() {
    if (valid()) iconv_close(cd_);
}

std::optional<std::string> IconvConverter::convert(std::string_view in) {
    if (!valid()) return std::nullopt;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // reset shift state
    std::string out(in.size() * 4 + 16, '\0');
    char* src = const_cast<char*>(in.data());  // iconv's signature is not const-correct
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    while (srcLeft > 0) {
        if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) {
            // E2BIG only means the output is full: iconv has already moved src and srcLeft past
            // what it converted, so the loop resumes there. dst is rebuilt from its offset because
            // resize may move the buffer.
            if (errno != E2BIG) return std::nullopt;
            size_t used = out.size() - dstLeft;
            out.resize(out.size() * 2);
            dst = out.data() + used;
            dstLeft = out.size() - used;
        }
    }
    // A null input makes iconv write any closing shift sequence a stateful encoding needs.
    if (iconv(cd_, nullptr, nullptr, &dst, &dstLeft) == static_cast<size_t>(-1))
        return std::nullopt;
    out.resize(out.size() - dstLeft);
    return out;
}

}  // namespace lzh
