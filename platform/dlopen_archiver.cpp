// dlopen_archiver.cpp - loads the archiver library and calls its Unlha.
//
// RTLD_LOCAL keeps the library's symbols out of the program's namespace; the
// library is never resolved through LD_LIBRARY_PATH, only by its fixed path.
#include "platform/dlopen_archiver.h"

#include "platform/failure.h"

#include <dlfcn.h>

#include <utility>

namespace platform {

struct DlopenArchiver::Library {
    void* handle;
    UnlhaFunction unlha;

    Library(void* h, UnlhaFunction f) : handle(h), unlha(f) {}
    ~Library() { ::dlclose(handle); }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
};

DlopenArchiver::DlopenArchiver(std::string libraryPath) : libraryPath_(std::move(libraryPath)) {}

DlopenArchiver::~DlopenArchiver() = default;

DlopenArchiver::UnlhaFunction DlopenArchiver::entry() {
    if (library_) return library_->unlha;
    void* handle = ::dlopen(libraryPath_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        throw Failure(Failure::kLibraryNotLoaded,
                      "dlopen(" + libraryPath_ + "): " + (why ? why : "unknown error"));
    }
    ::dlerror();
    void* symbol = ::dlsym(handle, "Unlha");
    if (!symbol) {
        ::dlclose(handle);
        throw Failure(Failure::kEntryMissing, libraryPath_ + " has no entry point Unlha");
    }
    // POSIX guarantees that a data pointer from dlsym converts to a function pointer.
    library_ = std::make_unique<Library>(handle, reinterpret_cast<UnlhaFunction>(symbol));
    return library_->unlha;
}

int DlopenArchiver::Unlha(const std::string& cmdLine, char* output, unsigned long size) {
    return entry()(nullptr, cmdLine.c_str(), output, size);
}

}  // namespace platform
