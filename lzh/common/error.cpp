// error.cpp - names of error kinds and the errno helper.
#include "lzh/common/error.h"

#include <cstring>

namespace lzh {

const char* errorKindName(ErrorKind kind) noexcept {
    switch (kind) {
        case ErrorKind::BadHeader:
            return "bad-header";
        case ErrorKind::Truncated:
            return "truncated";
        case ErrorKind::CrcMismatch:
            return "crc-mismatch";
        case ErrorKind::SizeMismatch:
            return "size-mismatch";
        case ErrorKind::CorruptData:
            return "corrupt-data";
        case ErrorKind::UnsupportedMethod:
            return "unsupported-method";
        case ErrorKind::RefusedPath:
            return "refused-path";
        case ErrorKind::Exists:
            return "exists";
        case ErrorKind::NotAnArchive:
            return "not-an-archive";
        case ErrorKind::Io:
            return "io";
        case ErrorKind::Cancelled:
            return "cancelled";
        case ErrorKind::InvalidArgument:
            return "invalid-argument";
    }
    return "unknown";
}

Error ioError(int err, std::string what, std::string member) {
    what += ": ";
    what += std::strerror(err);
    return Error{ErrorKind::Io, std::move(what), err, std::move(member)};
}

}  // namespace lzh
