// byte_io.cpp - file, memory and limited byte streams.
#include "lzh/common/byte_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace lzh {

Expected<FileSource> FileSource::open(const std::filesystem::path& path) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) return ioError(IoStep::Open, errno, path.string());
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return ioError(IoStep::Stat, errno, path.string());
    if (!S_ISREG(st.st_mode)) return invalidRequest(Fault::NotRegularFile, {}, path.string());
    return FileSource(std::move(fd), static_cast<uint64_t>(st.st_size));
}

Expected<size_t> preadFull(int fd, uint8_t* buf, size_t n, uint64_t offset, IoStep step) {
    size_t got = 0;
    while (got < n) {
        const ssize_t r = ::pread(fd, buf + got, n - got, static_cast<off_t>(offset + got));
        if (r < 0) {
            if (errno == EINTR) continue;
            return ioError(step, errno);
        }
        if (r == 0) break;
        got += static_cast<size_t>(r);
    }
    return got;
}

Expected<size_t> FileSource::read(uint8_t* buf, size_t n) {
    auto got = preadFull(fd_.get(), buf, n, pos_, IoStep::Read);
    if (got) pos_ += *got;
    return got;
}

Status FileSource::seek(uint64_t offset) {
    pos_ = offset;
    return {};
}

Expected<size_t> MemorySource::read(uint8_t* buf, size_t n) {
    if (pos_ >= bytes_.size()) return size_t{0};
    size_t k = std::min<uint64_t>(n, bytes_.size() - pos_);
    std::memcpy(buf, bytes_.data() + pos_, k);
    pos_ += k;
    return k;
}

Status MemorySource::seek(uint64_t offset) {
    pos_ = offset;
    return {};
}

Expected<size_t> LimitedSource::read(uint8_t* buf, size_t n) {
    size_t want = static_cast<size_t>(std::min<uint64_t>(n, left_));
    if (want == 0) return size_t{0};
    auto got = readFully(inner_, buf, want);
    if (!got) return got;
    left_ -= *got;
    if (*got < want) return truncated(Fault::MemberDataCut);
    return got;
}

Status FdSink::write(const uint8_t* data, size_t n) {
    if (buf_.size() + n > buf_.capacity()) {
        if (auto s = flush(); !s) return s;
        if (n >= buf_.capacity()) {
            // Large writes bypass the buffer.
            if (auto s = writeAll(fd_, data, n, IoStep::Write); !s) return s;
            wrote(n);
            return {};
        }
    }
    buf_.insert(buf_.end(), data, data + n);
    return {};
}

Status FdSink::flush() {
    Status s = writeAll(fd_, buf_.data(), buf_.size(), IoStep::Write);
    if (s) wrote(buf_.size());
    buf_.clear();
    return s;
}

void FdSink::wrote(uint64_t n) {
    written_ += n;
    if (diskWritesEvery_ == 0 || written_ - diskWritesAt_ < diskWritesEvery_) return;
    diskWritesAt_ = written_;
    // Only a hint: pages already on their way are left alone, and a write
    // that fails is reported by the sync that follows.
    ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
}

Expected<uint64_t> FdSink::start() {
    if (auto s = flush(); !s) return std::move(s).error();
    const off_t at = ::lseek(fd_, 0, SEEK_CUR);
    if (at < 0) return ioError(IoStep::SinkSeek, errno);
    if (static_cast<uint64_t>(at) < written_) return invalidRequest(Fault::SinkPositionBehind);
    return static_cast<uint64_t>(at) - written_;
}

Status FdSink::overwrite(uint64_t offset, std::span<const uint8_t> bytes) {
    if (offset > written() || bytes.size() > written() - offset)
        return invalidRequest(Fault::OverwriteUnwritten);
    auto base = start();
    if (!base) return std::move(base).error();
    const uint8_t* p = bytes.data();
    size_t n = bytes.size();
    auto at = static_cast<off_t>(*base + offset);
    while (n > 0) {
        const ssize_t r = ::pwrite(fd_, p, n, at);
        if (r < 0) {
            if (errno == EINTR) continue;
            return ioError(IoStep::Write, errno);
        }
        p += r;
        n -= static_cast<size_t>(r);
        at += r;
    }
    return {};
}

Status FdSink::truncate(uint64_t offset) {
    if (offset > written()) return invalidRequest(Fault::TruncateUnwritten);
    auto base = start();
    if (!base) return std::move(base).error();
    const auto at = static_cast<off_t>(*base + offset);
    if (::ftruncate(fd_, at) != 0) return ioError(IoStep::SinkTruncate, errno);
    if (::lseek(fd_, at, SEEK_SET) < 0) return ioError(IoStep::SinkSeek, errno);
    written_ = offset;
    return {};
}

Status writeAll(int fd, const uint8_t* p, size_t n, IoStep step) {
    while (n > 0) {
        ssize_t r = ::write(fd, p, n);
        if (r < 0) {
            if (errno == EINTR) continue;
            return ioError(step, errno);
        }
        p += r;
        n -= static_cast<size_t>(r);
    }
    return {};
}

Expected<size_t> readFully(ByteSource& src, uint8_t* buf, size_t n) {
    size_t got = 0;
    while (got < n) {
        auto r = src.read(buf + got, n - got);
        if (!r) return r;
        if (*r == 0) break;
        got += *r;
    }
    return got;
}

}  // namespace lzh
