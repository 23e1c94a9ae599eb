// windows_output_folder.cpp - folders, temporary files and their commit.
#include "lzh/os/windows/windows_output_folder.h"

#include <windows.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "lzh/os/windows/wide_text.h"
#include "lzh/os/windows/windows_error.h"

namespace lzh {
namespace {

// 100 ns ticks from 1601 to 1970, and per second.
constexpr int64_t kFiletimeUnixEpoch = 116444736000000000LL;
constexpr int64_t kTicksPerSecond = 10000000;

// Second 1 becomes 116444736010000000; negative seconds give times before 1970.
LARGE_INTEGER filetimeOf(int64_t unixSeconds) {
    LARGE_INTEGER t;
    t.QuadPart = unixSeconds * kTicksPerSecond + kFiletimeUnixEpoch;
    return t;
}

// While the mark is set, the system deletes the file once its handle closes, which includes the
// end of the process.
bool setDisposition(HANDLE h, bool deleteOnClose) {
    FILE_DISPOSITION_INFO d{};
    d.DeleteFile = deleteOnClose ? TRUE : FALSE;
    return ::SetFileInformationByHandle(h, FileDispositionInfo, &d, sizeof d) != 0;
}

// The path in the system's own namespace ("\??\C:\a"), which a rename by handle takes.
std::wstring ntPath(const std::wstring& longForm) { return L"\\??\\" + longForm.substr(4); }

// Filled from the right, four bits a digit, and padded to 16 digits, the width sweep() checks for.
std::wstring hex(uint64_t v) {
    static const wchar_t kDigits[] = L"0123456789abcdef";
    std::wstring s(16, L'0');
    for (int i = 15; i >= 0; --i, v >>= 4) s[static_cast<size_t>(i)] = kDigits[v & 15];
    return s;
}

}  // namespace

// Process id and uptime make two runs likely to start from different names; CREATE_NEW in
// createFile() settles any clash.
OutputFolder::OutputFolder(std::wstring root)
    : root_(std::move(root)),
      tempState_((static_cast<uint64_t>(::GetCurrentProcessId()) << 32) ^ ::GetTickCount64()) {}

Expected<OutputFolder> OutputFolder::open(const std::wstring& root) {
    std::wstring path = longPath(absolutePath(root));
    while (path.size() > 7 && path.back() == L'\\') path.pop_back();  // keep "\\?\C:\"
    // A drive's root is queried with its backslash, since "\\?\C:" alone names the volume and not
    // its top folder.
    const DWORD a = ::GetFileAttributesW(path.c_str());
    if (a == INVALID_FILE_ATTRIBUTES)
        return windowsError(::GetLastError(), IoStep::OpenDestination);
    if (!(a & FILE_ATTRIBUTE_DIRECTORY)) return ioError(IoStep::OpenDestination, ENOTDIR);
    if (path.back() == L'\\') path.pop_back();  // a drive's root: components add the "\"
    return OutputFolder(std::move(path));
}

// Goes down from the root one component at a time and checks each before stepping below it, so a
// link is found before anything is created through it. Paths that passed are remembered: "a\b\c"
// after "a\b" queries only the last part. No components give the root itself.
Expected<std::wstring> OutputFolder::folder(std::span<const std::wstring> components, bool create) {
    std::wstring path = root_;
    for (const std::wstring& c : components) {
        path += L'\\';
        path += c;
        if (checked_.count(path)) continue;
        DWORD a = ::GetFileAttributesW(path.c_str());
        if (a == INVALID_FILE_ATTRIBUTES) {
            const DWORD err = ::GetLastError();
            if (!create || (err != ERROR_FILE_NOT_FOUND && err != ERROR_PATH_NOT_FOUND))
                return windowsError(err, IoStep::Mkdir, narrow(c));
            // If someone else made the folder in between, it is not entered in made_, so
            // createFile() will sweep it, and it goes through the same checks as any existing
            // folder.
            if (::CreateDirectoryW(path.c_str(), nullptr))
                made_.insert(path);
            else if (::GetLastError() != ERROR_ALREADY_EXISTS)
                return windowsError(::GetLastError(), IoStep::Mkdir, narrow(c));
            a = ::GetFileAttributesW(path.c_str());
            if (a == INVALID_FILE_ATTRIBUTES)
                return windowsError(::GetLastError(), IoStep::Mkdir, narrow(c));
        }
        // A link to a folder carries the directory flag as well, so the test below would let it
        // pass.
        if (a & FILE_ATTRIBUTE_REPARSE_POINT)
            return refusedPath(Fault::ThroughSymlink, {}, narrow(c));
        if (!(a & FILE_ATTRIBUTE_DIRECTORY)) return ioError(IoStep::Mkdir, ENOTDIR, narrow(c));
        checked_.insert(path);
    }
    return path;
}

// Best effort. The temporary file of a run still alive is open without sharing, so deleting it
// fails and it stays.
void OutputFolder::sweep(const std::wstring& dir) {
    WIN32_FIND_DATAW found;
    const HANDLE search = ::FindFirstFileExW((dir + L"\\~tlvk*.tmp").c_str(), FindExInfoBasic,
                                             &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        // Exactly the names createFile() gives: "~tlvk", 16 hex digits, ".tmp".
        const std::wstring name = found.cFileName;
        // 5 + 16 + 4 makes 25 characters, with the dot at index 21, which must be the first
        // character from index 5 on that is no hex digit. The prefix itself was matched by the
        // search pattern.
        if (name.size() != 25 || name.compare(21, 4, L".tmp") != 0 ||
            name.find_first_not_of(L"0123456789abcdef", 5) != 21 ||
            (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        ::DeleteFileW((dir + L"\\" + name).c_str());
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
}

Expected<OutputFolder::NewFile> OutputFolder::createFile(const std::wstring& dir) {
    // A folder made by this run needs no sweep; another is swept once, before its first temporary
    // file exists.
    if (!made_.count(dir) && swept_.insert(dir).second) sweep(dir);
    for (int attempt = 0;; ++attempt) {
        // Stepped on each attempt, so a retry and the next file both get a new name.
        tempState_ = tempState_ * 6364136223846793005ULL + 1442695040888963407ULL;
        NewFile f;
        f.tempPath = dir + L"\\~tlvk" + hex(tempState_) + L".tmp";
        // DELETE access is needed for the deletion mark and for the rename by handle; CREATE_NEW
        // fails rather than open a file already there.
        f.handle = UniqueHandle(::CreateFileW(f.tempPath.c_str(),
                                              GENERIC_WRITE | DELETE | FILE_WRITE_ATTRIBUTES, 0,
                                              nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!f.handle) {
            const DWORD err = ::GetLastError();
            // Attempts 0 to 15 may go round again, so a taken name is reported after 17 tries.
            if ((err == ERROR_FILE_EXISTS || err == ERROR_ALREADY_EXISTS) && attempt < 16) continue;
            return windowsError(err, IoStep::CreateTemp);
        }
        // Marked from the start, so a killed process leaves no file behind. If the mark cannot be
        // set, the flag stays false and a later run's sweep has to clear the file.
        f.markedForDeletion = setDisposition(f.handle.get(), true);
        return f;
    }
}

// Ends the use of f whatever happens: each way out closes the handle. A failure up to the rename
// deletes the file, a later one leaves it in place.
Status OutputFolder::commit(NewFile& f, const std::wstring& dir, const std::wstring& name,
                            std::optional<int64_t> mtime, bool readOnly) {
    // The mark must come off first, or the finished file would vanish when the handle closes.
    if (f.markedForDeletion && !setDisposition(f.handle.get(), false)) {
        // Saved first, because the calls in discard() can change the last error.
        const DWORD err = ::GetLastError();
        discard(f);
        return windowsError(err, IoStep::Rename);
    }
    f.markedForDeletion = false;
    const std::wstring target = ntPath(dir) + L"\\" + name;
    // The structure already includes one character of the name, so this leaves room for all of
    // target and a terminating zero; FileNameLength counts bytes, without that zero.
    std::vector<uint8_t> info(sizeof(FILE_RENAME_INFO) + target.size() * sizeof(wchar_t));
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(info.data());
    // With this the system itself refuses a taken name, even one that appeared after exists() was
    // asked.
    rename->ReplaceIfExists = FALSE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
    std::memcpy(rename->FileName, target.data(), rename->FileNameLength);
    if (!::SetFileInformationByHandle(f.handle.get(), FileRenameInfo, rename,
                                      static_cast<DWORD>(info.size()))) {
        const DWORD err = ::GetLastError();
        discard(f);
        if (err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS)
            return keptExisting(Fault::FileExists);
        return windowsError(err, IoStep::Rename);
    }
    // Now under its own name: what fails from here leaves a complete file.
    FILE_BASIC_INFO basic{};
    // Fields left at zero are not changed, so setting only the time keeps the attributes, and the
    // other way round.
    if (mtime) basic.LastWriteTime = filetimeOf(*mtime);
    if (readOnly) basic.FileAttributes = FILE_ATTRIBUTE_READONLY;
    if ((mtime || readOnly) &&
        !::SetFileInformationByHandle(f.handle.get(), FileBasicInfo, &basic, sizeof basic)) {
        const DWORD err = ::GetLastError();
        f.handle.reset();
        return windowsError(err, IoStep::Chmod);
    }
    f.handle.reset();
    return {};
}

void OutputFolder::discard(NewFile& f) {
    // The mark has to be set while the handle is open, as closing it is what deletes the file.
    if (!f.markedForDeletion) setDisposition(f.handle.get(), true);
    f.handle.reset();
}

bool OutputFolder::exists(const std::wstring& dir, const std::wstring& name) {
    // A failed query counts as absent, whatever the cause; the rename in commit() has the last
    // word.
    return ::GetFileAttributesW((dir + L"\\" + name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void OutputFolder::setFolderTime(const std::wstring& folderPath, int64_t mtime) {
    // Backup semantics are required to open a folder at all, and the reparse flag opens a link
    // itself instead of its target. A failure is passed over, leaving the folder's time as it is.
    UniqueHandle h(::CreateFileW(
        folderPath.c_str(), FILE_WRITE_ATTRIBUTES,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!h) return;
    FILETIME t;
    const LARGE_INTEGER v = filetimeOf(mtime);
    t.dwLowDateTime = v.LowPart;
    t.dwHighDateTime = static_cast<DWORD>(v.HighPart);
    ::SetFileTime(h.get(), nullptr, nullptr, &t);
}

}  // namespace lzh
