// windows_file_source.cpp - ReadFile at an offset, WriteFile in large pieces.
#include "lzh/os/windows/windows_file_source.h"

#include <algorithm>

#include "lzh/os/windows/windows_error.h"

namespace lzh {
namespace {

// ReadFile and WriteFile take 32-bit counts.
constexpr size_t kMaxCall = 1u << 30;

}  // namespace

// The size is taken once, and read() does not go beyond it even if the file grows. The sharing
// flags let others read, write, rename or delete the file while it is open.
Expected<WindowsFileSource> WindowsFileSource::open(const std::wstring& path) {
    UniqueHandle h(::CreateFileW(path.c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h) return windowsError(::GetLastError(), IoStep::Open);
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(h.get(), &size)) return windowsError(::GetLastError(), IoStep::Stat);
    return WindowsFileSource(std::move(h), static_cast<uint64_t>(size.QuadPart));
}

Expected<size_t> WindowsFileSource::read(uint8_t* buf, size_t n) {
    size_t got = 0;
    while (got < n && pos_ < size_) {
        OVERLAPPED at{};
        // A 64-bit position goes in as two halves: 0x100000010 gives Offset 0x10 and OffsetHigh 1.
        at.Offset = static_cast<DWORD>(pos_);
        at.OffsetHigh = static_cast<DWORD>(pos_ >> 32);
        DWORD done = 0;
        const auto want = static_cast<DWORD>(std::min(n - got, kMaxCall));
        if (!::ReadFile(h_.get(), buf + got, want, &done, &at)) {
            const DWORD err = ::GetLastError();
            // The file may have shrunk since open(); what was read so far is returned, and a count
            // below n means the end.
            if (err == ERROR_HANDLE_EOF) break;
            return windowsError(err, IoStep::Read);
        }
        if (done == 0) break;
        got += done;
        pos_ += done;
    }
    return got;
}

Status WindowsFileSource::seek(uint64_t offset) {
    // No range check: at or past the end, the next read() returns 0.
    pos_ = offset;
    return {};
}

Status WindowsFileSink::write(const uint8_t* data, size_t n) {
    // With a capacity of 262144 and 200000 bytes waiting, 100000 more flush the buffer and are
    // then stored; 300000 more flush it and go straight to the file, which keeps the bytes in
    // order.
    if (buf_.size() + n > buf_.capacity()) {
        if (auto s = finish(); !s) return s;
        if (n >= buf_.capacity()) return writeOut(data, n);
    }
    buf_.insert(buf_.end(), data, data + n);
    return {};
}

Status WindowsFileSink::finish() {
    Status s = writeOut(buf_.data(), buf_.size());
    // Cleared after a failure too, so those bytes are not written again; clear() keeps the
    // capacity that write() compares against.
    buf_.clear();
    return s;
}

Status WindowsFileSink::writeOut(const uint8_t* data, size_t n) {
    while (n > 0) {
        DWORD done = 0;
        if (!::WriteFile(h_, data, static_cast<DWORD>(std::min(n, kMaxCall)), &done, nullptr))
            return windowsError(::GetLastError(), IoStep::Write);
        data += done;
        n -= done;
    }
    return {};
}

}  // namespace lzh
