// error.cpp - names of error kinds and the errors of each kind.
#include "lzh/common/error.h"

namespace lzh {

// Turns error kinds into fixed names and builds the Error for each kind. The makers set the kind,
// and the fault where there is one, then fill just the facts they were given; the other fields
// keep the struct's defaults. Strings come by value and are moved in. withMember can add the
// entry's name to an error made without it.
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
    // Reached only by a value outside the enumerators; with no default label above, a compiler can
    // warn when a new kind lacks its case.
    return "unknown";
}

Error badHeader(Fault fault, int level) {
    Error e{ErrorKind::BadHeader, fault};
    // The declaration's default of -1 stands for a fault tied to no one header level.
    e.level = level;
    return e;
}

Error truncated(Fault fault) { return Error{ErrorKind::Truncated, fault}; }

Error corrupt(Fault fault) { return Error{ErrorKind::CorruptData, fault}; }

Error notAnArchive(Fault fault) { return Error{ErrorKind::NotAnArchive, fault}; }

Error unsupportedMethod(std::string method, std::string member) {
    Error e{ErrorKind::UnsupportedMethod, Fault::MethodNotDecodable};
    e.member = std::move(member);
    e.subject = std::move(method);
    return e;
}

Error sizeMismatch(std::string member) {
    Error e{ErrorKind::SizeMismatch, Fault::DecodedSizeDiffers};
    e.member = std::move(member);
    return e;
}

Error crcMismatch(std::string member) {
    Error e{ErrorKind::CrcMismatch, Fault::DecodedCrcDiffers};
    e.member = std::move(member);
    return e;
}

Error refusedPath(Fault fault, std::string member, std::string subject) {
    Error e{ErrorKind::RefusedPath, fault};
    e.member = std::move(member);
    e.subject = std::move(subject);
    return e;
}

Error keptExisting(Fault fault, std::string member) {
    Error e{ErrorKind::Exists, fault};
    e.member = std::move(member);
    return e;
}

Error invalidRequest(Fault fault, std::string member, std::string subject) {
    Error e{ErrorKind::InvalidArgument, fault};
    e.member = std::move(member);
    e.subject = std::move(subject);
    return e;
}

Error cancelled(std::string member) {
    // No fault is given, so it stays None: the kind alone says what happened.
    Error e{ErrorKind::Cancelled};
    e.member = std::move(member);
    return e;
}

Error ioError(IoStep step, int err, std::string path, std::string member) {
    Error e{ErrorKind::Io};
    e.step = step;
    // Taken as an argument, because errno could change while the path and member strings are
    // built.
    e.sysErrno = err;
    e.member = std::move(member);
    e.subject = std::move(path);
    return e;
}

Error sourceChanged(std::string member) {
    // step stays None and sysErrno 0, so no system call is blamed, unlike an Io error from
    // ioError.
    Error e{ErrorKind::Io, Fault::SourceChanged};
    e.member = std::move(member);
    return e;
}

Error sourceReplaced(std::string member) {
    Error e{ErrorKind::Io, Fault::SourceReplaced};
    e.member = std::move(member);
    return e;
}

Error withMember(Error e, const std::string& member) {
    // The first name wins: an error about a.txt passed on with b.txt still names a.txt.
    if (e.member.empty()) e.member = member;
    return e;
}

}  // namespace lzh
