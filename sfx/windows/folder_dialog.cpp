// folder_dialog.cpp - IFileOpenDialog with FOS_PICKFOLDERS, COM for its one call.
#include "sfx/windows/folder_dialog.h"

#include <shobjidl.h>
#include <windows.h>

namespace sfx {
namespace {

// Releases a COM interface pointer when it goes.
template <class T>
class ComPtr {
  public:
    ComPtr() = default;
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ~ComPtr() {
        if (p_) p_->Release();
    }
    T* operator->() const { return p_; }
    // Hands out the raw address for a call to fill and does not release what is already held, so
    // use it once, on an empty pointer.
    T** put() { return &p_; }
    explicit operator bool() const { return p_ != nullptr; }

  private:
    T* p_ = nullptr;
};

// CoUninitialize() must balance each successful CoInitializeEx(), and S_FALSE (already initialized
// on this thread) counts as a success; after a failure there is nothing to undo.
class ComApartment {
  public:
    ComApartment()
        : ok_(SUCCEEDED(
              ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    ~ComApartment() {
        if (ok_) ::CoUninitialize();
    }

  private:
    bool ok_;
};

}  // namespace

FolderChoice chooseFolder(const std::wstring& start, const std::wstring& title) {
    FolderChoice choice;
    // Declared before every ComPtr so that it is destroyed last: the interfaces are released while
    // COM is still up.
    ComApartment com;
    ComPtr<IFileOpenDialog> dialog;
    if (FAILED(::CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IFileOpenDialog, reinterpret_cast<void**>(dialog.put()))))
        return choice;
    FILEOPENDIALOGOPTIONS options = 0;
    // Read first, so that the dialog's default options stay set beside the added ones.
    dialog->GetOptions(&options);
    dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR |
                       FOS_PATHMUSTEXIST);
    dialog->SetTitle(title.c_str());
    dialog->SetOkButtonLabel(L"ここに展開");
    dialog->SetFileNameLabel(L"展開先:");
    ComPtr<IShellItem> startItem;
    // A start folder that cannot be resolved is no error: the dialog then opens wherever it would
    // by itself.
    if (SUCCEEDED(::SHCreateItemFromParsingName(start.c_str(), nullptr, IID_IShellItem,
                                                reinterpret_cast<void**>(startItem.put()))))
        dialog->SetFolder(startItem.operator->());
    dialog->SetFileName(start.c_str());
    const HRESULT shown = dialog->Show(nullptr);
    // Cancelling is a failure code to Show(), yet the dialog did appear: shown becomes true and
    // folder stays empty. Any other failure leaves shown false.
    choice.shown = SUCCEEDED(shown) || shown == HRESULT_FROM_WIN32(ERROR_CANCELLED);
    if (FAILED(shown)) return choice;
    ComPtr<IShellItem> picked;
    if (FAILED(dialog->GetResult(picked.put()))) return choice;
    PWSTR path = nullptr;
    if (FAILED(picked->GetDisplayName(SIGDN_FILESYSPATH, &path))) return choice;
    // The shell allocated the string, so it is copied before CoTaskMemFree() gives it back.
    choice.folder = std::wstring(path);
    ::CoTaskMemFree(path);
    return choice;
}

}  // namespace sfx
