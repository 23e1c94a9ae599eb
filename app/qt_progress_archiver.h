// qt_progress_archiver.h - the window's archiver entry: each call runs on a
// worker thread while the window thread waits in a local event loop, and a call
// that lasts shows a modal progress dialog with キャンセル.
//
// The call still returns only when the library is done, so an operation's
// questions, messages and command lines follow one another exactly as with a
// direct call. While it waits no press, key or drop reaches the window, which
// goes on repainting.
#pragma once

#include <QPointer>
#include <QWidget>
#include <chrono>

#include "platform/archiver_entry.h"

namespace app {

class QtProgressArchiver final : public platform::ArchiverEntry {
  public:
    // Long enough that quick calls (a small archive, a conversion) never flash a
    // dialog, short enough that a long one is not a frozen window for long.
    static constexpr std::chrono::milliseconds kDialogDelay{500};

    // real: the entry that makes the call (the library bridge); it must be safe
    // to call from another thread and must outlive this entry.
    explicit QtProgressArchiver(platform::ArchiverEntry& real,
                                std::chrono::milliseconds dialogDelay = kDialogDelay)
        : real_(real), dialogDelay_(dialogDelay) {}

    // The window the dialog opens over.
    void setOwner(QWidget* owner) { owner_ = owner; }

    // Throws what the real call throws (Failure), and ArchiverCancelled when the
    // user pressed キャンセル and the call stopped for it.
    int Unlha(const std::string& cmdLine, char* output, unsigned long size) override;

  private:
    platform::ArchiverEntry& real_;
    std::chrono::milliseconds dialogDelay_;
    QPointer<QWidget> owner_;
};

}  // namespace app
