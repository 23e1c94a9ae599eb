// wide_text.cpp - conversions through the system's own tables.
#include "lzh/os/windows/wide_text.h"

#include <windows.h>

#include <vector>

namespace lzh {

// Converts text between UTF-8 and UTF-16 and brings paths into the form the wide system calls
// take. Both conversions ask the system twice, first for the length and then for the text. A path
// goes through absolutePath() before longPath(), because the prefix that longPath() adds turns off
// any further resolving.
std::wstring widen(std::string_view utf8) {
    // The system call treats a length of zero as an error, so empty text is answered here.
    if (utf8.empty()) return {};
    const int n =
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

std::string narrow(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                        nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                          nullptr, nullptr);
    return out;
}

std::wstring longPath(const std::wstring& absolute) {
    // This test must precede the next one: a path that already has the prefix also starts with two
    // backslashes and would be taken for a share.
    if (absolute.rfind(L"\\\\?\\", 0) == 0) return absolute;
    if (absolute.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + absolute.substr(2);
    return L"\\\\?\\" + absolute;
}

std::wstring absolutePath(const std::wstring& path) {
    std::wstring in = path;
    for (wchar_t& c : in)
        if (c == L'/') c = L'\\';
    // Without a buffer the call returns the size including the terminating null; the second call
    // returns the length without it, which is the string's length.
    DWORD n = ::GetFullPathNameW(in.c_str(), 0, nullptr, nullptr);
    if (n == 0) return in;
    std::vector<wchar_t> buf(n);
    n = ::GetFullPathNameW(in.c_str(), n, buf.data(), nullptr);
    return std::wstring(buf.data(), n);
}

}  // namespace lzh
