// windows_error.cpp - Windows error codes in errno's terms.
#include "lzh/os/windows/windows_error.h"

#include <windows.h>

#include <cerrno>

namespace lzh {

// Translates Windows error codes into errno values and wraps them as the engine's Error.
// windowsError() lets ioError() build the error from the translated code, then adds the original
// code to it. The translation is many to one, so that number is what still tells the grouped codes
// apart.
int errnoOfWindowsError(unsigned long code) {
    switch (code) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_PRIVILEGE_NOT_HELD:
            return EACCES;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_BUFFER_OVERFLOW:
            return ENAMETOOLONG;
        case ERROR_WRITE_PROTECT:
            return EROFS;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_BUSY:
            return EBUSY;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        case ERROR_TOO_MANY_OPEN_FILES:
            return EMFILE;
        case ERROR_DIR_NOT_EMPTY:
            return ENOTEMPTY;
        case ERROR_NOT_SAME_DEVICE:
            return EXDEV;
        case ERROR_DIRECTORY:
            return ENOTDIR;
        case ERROR_INVALID_NAME:
        case ERROR_INVALID_PARAMETER:
            return EINVAL;
        case ERROR_FILE_TOO_LARGE:
            return EFBIG;
        case ERROR_NOT_READY:
        case ERROR_DEV_NOT_EXIST:
            return ENODEV;
        // A code without a counterpart is reported as a general I/O error rather than dropped.
        default:
            return EIO;
    }
}

Error windowsError(unsigned long code, IoStep step, std::string path) {
    Error e = ioError(step, errnoOfWindowsError(code), std::move(path));
    // ERROR_SHARING_VIOLATION (32) and ERROR_LOCK_VIOLATION (33) both become EBUSY; only this
    // field still shows which one it was.
    e.number = static_cast<int64_t>(code);
    return e;
}

}  // namespace lzh
