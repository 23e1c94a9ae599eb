// command_failure.cpp - engine errors as result codes and as the failures commands throw.
#include "archiver/command_failure.h"

#include "text/error_detail.h"

namespace archiver {

int codeForError(const lzh::Error& e) noexcept {
    switch (e.kind) {
        case lzh::ErrorKind::BadHeader:
        case lzh::ErrorKind::Truncated:
        case lzh::ErrorKind::CrcMismatch:
        case lzh::ErrorKind::SizeMismatch:
        case lzh::ErrorKind::CorruptData:
        case lzh::ErrorKind::NotAnArchive:
            return UNLHA_ERR_BAD_ARCHIVE;
        case lzh::ErrorKind::UnsupportedMethod:
            return UNLHA_ERR_UNSUPPORTED;
        case lzh::ErrorKind::RefusedPath:
            return UNLHA_ERR_REFUSED;
        case lzh::ErrorKind::Exists:
            return UNLHA_ERR_KEPT;
        case lzh::ErrorKind::Io:
            return e.sysErrno == ENOENT ? UNLHA_ERR_NOT_FOUND : UNLHA_ERR_IO;
        case lzh::ErrorKind::Cancelled:
            return UNLHA_ERR_CANCELLED;
        // What the engine refuses as an argument is, coming from us, a request the
        // chosen format cannot hold (a 4 GiB file at -h0, ...): the user's to change.
        case lzh::ErrorKind::InvalidArgument:
            return UNLHA_ERR_COMMAND;
    }
    return UNLHA_ERR_INTERNAL;
}

CommandFailure failureFromError(const lzh::Error& e, const std::string& file) {
    return CommandFailure(codeForError(e), text::describeError(e),
                          e.member.empty() ? file : e.member, text::errorDetail(e));
}

CommandFailure cancelledFailure(const std::string& file) {
    return failureFromError(lzh::cancelled(), file);
}

}  // namespace archiver
