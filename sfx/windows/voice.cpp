// voice.cpp - redirected output, the parent's console, or MessageBoxW.
#include "sfx/windows/voice.h"

#include <windows.h>

#include "lzh/os/windows/wide_text.h"

namespace sfx {
namespace {

// Chooses one of three outlets when a Voice is built, and say() then sends text to that one. A
// standard output that is a file or a pipe wins, then the parent's console if a console switch was
// given, and the box is left when neither works out. A console handle is neither disk nor pipe, so
// it does not count as redirected.
bool redirected(DWORD which) {
    HANDLE h = ::GetStdHandle(which);
    if (h == nullptr || h == INVALID_HANDLE_VALUE) return false;
    const DWORD type = ::GetFileType(h);
    return type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE;
}

void writeAll(HANDLE h, const std::string& text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        DWORD done = 0;
        // A write may take only part of the bytes, so the loop goes on from where it stopped. An
        // error or a write of nothing drops the rest, as there is nowhere left to report it.
        if (!::WriteFile(h, p, static_cast<DWORD>(left), &done, nullptr) || done == 0) return;
        p += done;
        left -= done;
    }
}

}  // namespace

Voice::Voice(bool console, std::wstring title) : title_(std::move(title)) {
    if (redirected(STD_OUTPUT_HANDLE)) {
        kind_ = Kind::Redirected;
    } else if (console && ::AttachConsole(ATTACH_PARENT_PROCESS)) {
        console_ = lzh::UniqueHandle(::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                   OPEN_EXISTING, 0, nullptr));
        // If CONOUT$ cannot be opened, kind_ keeps its default, Box.
        if (console_) kind_ = Kind::Console;
    }
}

void Voice::say(const std::string& text, bool problem) {
    switch (kind_) {
        case Kind::Redirected: {
            // With only standard output redirected, problem words join it there.
            const DWORD which =
                problem && redirected(STD_ERROR_HANDLE) ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE;
            writeAll(::GetStdHandle(which), text);
            return;
        }
        case Kind::Console: {
            // The console's own line ends, and the prompt's line left clean after us.
            std::wstring wide = L"\r\n";
            for (wchar_t c : lzh::widen(text)) {
                if (c == L'\n') wide += L'\r';
                wide += c;
            }
            DWORD done = 0;
            ::WriteConsoleW(console_.get(), wide.data(), static_cast<DWORD>(wide.size()), &done,
                            nullptr);
            return;
        }
        case Kind::Box: {
            // "Done.\n\n" shows as "Done.", without blank lines at the foot of the box.
            std::string body = text;
            while (!body.empty() && body.back() == '\n') body.pop_back();
            ::MessageBoxW(
                nullptr, lzh::widen(body).c_str(), title_.c_str(),
                MB_OK | MB_SETFOREGROUND | (problem ? MB_ICONWARNING : MB_ICONINFORMATION));
            return;
        }
    }
}

}  // namespace sfx
