// self_exe.cpp - GetModuleFileNameW, then the trailer at the file's end.
#include "sfx/windows/self_exe.h"

#include <windows.h>

#include <memory>
#include <vector>

#include "lzh/os/windows/wide_text.h"
#include "lzh/os/windows/windows_file_source.h"
#include "sfx/trailed_archive.h"

namespace sfx {
namespace {

// The running module's path, however long: the call cuts it to the buffer
// without saying so except by filling the buffer.
std::wstring modulePath() {
    std::vector<wchar_t> buf(MAX_PATH);
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0) return {};
        if (n < buf.size()) return std::wstring(buf.data(), n);
        buf.resize(buf.size() * 2);
    }
}

}  // namespace

std::optional<SelfExe> findSelfExe(std::string& why) {
    SelfExe self;
    const std::wstring path = modulePath();
    if (path.empty()) {
        why = "自分自身の場所がわかりません";
        return std::nullopt;
    }
    self.path = lzh::longPath(lzh::absolutePath(path));
    const size_t slash = path.find_last_of(L"\\/");
    self.name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    self.folder = slash == std::wstring::npos ? std::wstring(L".") : path.substr(0, slash);
    if (self.folder.size() == 2 && self.folder[1] == L':')
        self.folder += L'\\';  // "C:" is a drive's root
    auto file = lzh::WindowsFileSource::open(self.path);
    if (!file) {
        why = "自分自身を読めません";
        return std::nullopt;
    }
    auto trailer = readTrailer(*file);
    if (!trailer) {
        why = "自分自身を読めません";
        return std::nullopt;
    }
    if (!*trailer) {
        why = "この実行ファイルには書庫が付いていません";
        return std::nullopt;
    }
    self.trailer = **trailer;
    return self;
}

lzh::Expected<lzh::ArchiveReader> openSelfArchive(const SelfExe& self) {
    auto file = lzh::WindowsFileSource::open(self.path);
    if (!file) return file.error();
    return lzh::ArchiveReader::fromSource(archiveWithin(
        std::make_unique<lzh::WindowsFileSource>(std::move(file.value())), self.trailer));
}

}  // namespace sfx
