// error.h - the engine's failure values.
//
// Every fallible engine call returns a Status or an Expected<T>; the engine never
// prints and never throws for bad input. `archiver/` turns these into the
// Japanese report: `detail` is a precise note in Japanese (what is wrong and
// where: the header level, the field) that goes into the report's 詳細 line as
// it is, and `member` names the archive entry concerned when there is one. For
// ErrorKind::Io, `detail` names the failed step in a few fixed English words
// that archiver/command_failure.cpp words for the report instead.
#pragma once

#include <string>
#include <utility>
#include <variant>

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
    std::string detail;  // precise, Japanese (Io: the step), for the report's 詳細 line
    int sysErrno = 0;    // set for ErrorKind::Io
    std::string member;  // the entry concerned, UTF-8, when known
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
    Error error_{ErrorKind::InvalidArgument, {}, 0, {}};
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

// Builds an Io error from errno (captured by the caller right after the failing call).
Error ioError(int err, std::string what, std::string member = {});

}  // namespace lzh
