// atomic_file.cpp - temporary file, sync and rename.
#include "archiver/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "archiver/command_failure.h"

namespace archiver {
namespace {

std::string randomSuffix() {
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device rd;
    std::string s;
    for (int i = 0; i < 10; ++i) s.push_back(kChars[rd() % (sizeof kChars - 1)]);
    return s;
}

[[noreturn]] void ioFailure(int err, const std::string& what, const std::filesystem::path& file) {
    throw failureFromError(lzh::ioError(err, what), file.string());
}

}  // namespace

bool isTempName(std::string_view name) {
    return name.size() > 1 && name[0] == '.' && name.find(kTempMarker) != std::string_view::npos;
}

AtomicFile::AtomicFile(std::filesystem::path target, mode_t mode)
    : target_(std::move(target)), mode_(mode) {
    const std::filesystem::path dir = target_.parent_path().empty() ? "." : target_.parent_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Built piecewise: GCC 12 warns falsely (-Wrestrict) on "." + std::string.
        std::string name(1, '.');
        name += target_.filename().string();
        name += kTempMarker;
        name += randomSuffix();
        std::filesystem::path candidate = dir / name;
        int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            fd_.reset(fd);
            temp_ = std::move(candidate);
            return;
        }
        if (errno != EEXIST) ioFailure(errno, "create temporary file", candidate);
    }
    ioFailure(EEXIST, "create temporary file", target_);
}

AtomicFile::~AtomicFile() {
    if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

void AtomicFile::commit() {
    if (::fchmod(fd_.get(), mode_) != 0) ioFailure(errno, "chmod", temp_);
    if (::fsync(fd_.get()) != 0) ioFailure(errno, "fsync", target_);
    int fd = fd_.release();
    if (::close(fd) != 0) ioFailure(errno, "close", target_);
    if (::rename(temp_.c_str(), target_.c_str()) != 0) ioFailure(errno, "rename", target_);
    committed_ = true;
    // The rename itself is durable only once the folder is synced; a failure
    // here no longer loses anything, so it is not reported.
    const std::filesystem::path dir = target_.parent_path().empty() ? "." : target_.parent_path();
    lzh::UniqueFd dfd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dfd) ::fsync(dfd.get());
}

}  // namespace archiver
