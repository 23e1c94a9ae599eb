// standard_stream.cpp - standard input spooled to a temporary file, and a
// finished archive copied out to standard output.
#include "archiver/standard_stream.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

#include "archiver/command_failure.h"
#include "lzh/write/spill_buffer.h"

namespace archiver {
namespace {

// Moves bytes in pieces of up to 1 MiB between the standard streams and an unnamed temporary file.
// Input is drained into the file, which then becomes a FileSource; output is read from a
// descriptor and sent on. Both directions write through writeAll and turn I/O errors into thrown
// failures.
constexpr size_t kChunk = size_t{1} << 20;

// write may take less than it was given, above all on a pipe, so the loop goes on from where it
// stopped: if 65,536 of 1,048,576 bytes are taken, 983,040 remain for the next call.
void writeAll(int fd, const uint8_t* p, size_t n, lzh::IoStep step, const char* what) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) throw failureFromError(lzh::ioError(step, errno), what);
        p += w;
        n -= static_cast<size_t>(w);
    }
}

}  // namespace

lzh::UniqueFd unnamedTempFile() {
    auto fd = lzh::openAnonymousFile({});
    if (!fd) throw failureFromError(fd.error(), "");
    return std::move(*fd);
}

lzh::FileSource standardInputAsFile() {
    lzh::UniqueFd file = unnamedTempFile();
    std::vector<uint8_t> buf(kChunk);
    uint64_t size = 0;
    for (;;) {
        ssize_t n = ::read(STDIN_FILENO, buf.data(), buf.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw failureFromError(lzh::ioError(lzh::IoStep::Read, errno), "-");
        if (n == 0) break;
        writeAll(file.get(), buf.data(), static_cast<size_t>(n), lzh::IoStep::WriteTemp, "-");
        size += static_cast<uint64_t>(n);
    }
    return lzh::FileSource(std::move(file), size);
}

void copyToStandardOutput(int fd) {
    std::vector<uint8_t> buf(kChunk);
    uint64_t at = 0;
    for (;;) {
        // Reading at an explicit offset makes the descriptor's own position, which earlier writes
        // may have left at the end, irrelevant.
        auto n = lzh::preadFull(fd, buf.data(), buf.size(), at, lzh::IoStep::ReadTemp);
        if (!n) throw failureFromError(n.error(), "-");
        if (*n == 0) return;
        writeAll(STDOUT_FILENO, buf.data(), *n, lzh::IoStep::Write, "-");
        at += *n;
    }
}

}  // namespace archiver
