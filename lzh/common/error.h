// error.h - the engine's failure values.
//
// Every fallible engine call returns a Status or an Expected<T>; the engine never
// prints and never throws for bad input. An Error holds no words: its kind, the
// fault or the failed step (fault.h) and the facts around them (the header
// level, the archive offset, the entry, the name or method concerned). text/
// words them for the report, the kind as its message and the rest as its 詳細
// line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "lzh/common/fault.h"

namespace lzh {

enum class ErrorKind {
    BadHeader,          // a header that fails its checksum/CRC or its own bounds
    Truncated,          // the archive ends inside a header or member data
    CrcMismatch,        // decoded data does not match the stored CRC-16
    SizeMismatch,       // decoded length differs from the stored original size
    CorruptData,        // a compressed stream that cannot be decoded
    UnsupportedMethod,  // a method this engine cannot decode
    RefusedPath,        // an entry name that would leave the destination
    Exists,             // the output path already exists and is kept
    NotAnArchive,       // no LZH header where one must be
    Io,                 // an operating-system call failed; sysErrno says why
    Cancelled,          // the caller's progress callback asked to stop
    InvalidArgument,    // a caller error (bad option, empty name, ...)
};

struct Error {
    ErrorKind kind;
    Fault fault = Fault::None;
    IoStep step = IoStep::None;  // ErrorKind::Io
    int level = -1;              // the header level the fault is about
    int sysErrno = 0;            // ErrorKind::Io; 0 when no system call failed
    std::string member = {};     // the entry concerned, UTF-8, when known
    std::string subject = {};    // the path, method, name or link target the fault names
    int64_t number = 0;          // another number it names (an extended header's type, ...)
    std::optional<uint64_t> headerOffset = {};  // where in the archive the header concerned starts
};

// Human-readable name of a kind, for tests and diagnostics ("crc-mismatch", ...).
const char* errorKindName(ErrorKind kind) noexcept;

// A Status is empty on success.
class [[nodiscard]] Status {
  public:
    Status() = default;
    Status(Error e) : error_(std::move(e)), failed_(true) {}  // NOLINT: implicit on purpose
    static Status ok() { return {}; }

    explicit operator bool() const noexcept { return !failed_; }
    bool isOk() const noexcept { return !failed_; }
    const Error& error() const& { return error_; }
    Error&& error() && { return std::move(error_); }

  private:
    Error error_{ErrorKind::InvalidArgument};
    bool failed_ = false;
};

// A value or an Error (std::expected arrives only with C++23).
template <class T>
class [[nodiscard]] Expected {
  public:
    Expected(T value) : v_(std::move(value)) {}  // NOLINT: implicit on purpose
    Expected(Error e) : v_(std::move(e)) {}      // NOLINT: implicit on purpose

    explicit operator bool() const noexcept { return v_.index() == 0; }
    bool hasValue() const noexcept { return v_.index() == 0; }
    T& value() & { return std::get<0>(v_); }
    const T& value() const& { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    const Error& error() const& { return std::get<1>(v_); }
    Error&& error() && { return std::get<1>(std::move(v_)); }
    Status status() const { return hasValue() ? Status{} : Status{error()}; }

  private:
    std::variant<T, Error> v_;
};

// The errors, by kind. `member` names the entry when the caller knows it.
Error badHeader(Fault fault, int level = -1);
Error truncated(Fault fault);
Error corrupt(Fault fault);
Error notAnArchive(Fault fault);
Error unsupportedMethod(std::string method, std::string member);
Error sizeMismatch(std::string member);
Error crcMismatch(std::string member);
Error refusedPath(Fault fault, std::string member, std::string subject = {});
Error keptExisting(Fault fault, std::string member = {});
Error invalidRequest(Fault fault, std::string member = {}, std::string subject = {});
Error cancelled(std::string member = {});
// A system call's failure; `err` is errno, captured right after the call, and
// `path` the path it worked on when the report is to name it.
Error ioError(IoStep step, int err, std::string path = {}, std::string member = {});
// A file that changed while it was read: an Io error no system call reported.
Error sourceChanged(std::string member);
// A file collected to be stored that is, when opened, a link, a FIFO or
// another file: an Io error no system call reported.
Error sourceReplaced(std::string member);

// `e` about `member`, unless it names an entry already.
Error withMember(Error e, const std::string& member);

}  // namespace lzh
