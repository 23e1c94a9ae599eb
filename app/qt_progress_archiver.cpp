// qt_progress_archiver.cpp - the worker thread, the wait and the dialog.
//
// Widgets are touched on the window thread only: the worker writes its reports
// into a ProgressShare, a timer on the window thread reads them, and the end of
// the call is posted to the waiting loop as a queued call.
#include "app/qt_progress_archiver.h"

#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <exception>
#include <memory>
#include <thread>

#include "app/core/progress_share.h"
#include "app/core/progress_text.h"
#include "app/input_block.h"
#include "app/progress_box.h"

namespace app {
namespace {

// Often enough for a smooth bar; the library reports about every 50 ms.
constexpr int kRefreshMs = 40;

}  // namespace

int QtProgressArchiver::Unlha(const std::string& cmdLine, char* output, unsigned long size) {
    ProgressShare share;
    InputBlock block;  // from the first moment: before the dialog, too
    QEventLoop loop;
    int result = 0;
    std::exception_ptr failure;

    // A jthread, so that no way out of here leaves the call running unjoined.
    std::jthread worker([&] {
        try {
            result = real_.UnlhaWithProgress(cmdLine, output, size, share);
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(
            &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });

    std::unique_ptr<ProgressBox> box;
    const auto started = std::chrono::steady_clock::now();
    QTimer refresh;
    refresh.setInterval(kRefreshMs);
    QObject::connect(&refresh, &QTimer::timeout, [&] {
        if (!box && std::chrono::steady_clock::now() - started >= dialogDelay_) {
            box = std::make_unique<ProgressBox>(share, workOf(cmdLine), owner_.data());
            block.allow(box.get());
            box->show();
        }
        if (box) box->refresh();
    });
    refresh.start();
    loop.exec();
    worker.join();
    refresh.stop();
    box.reset();

    if (failure) std::rethrow_exception(failure);
    if (result == kCancelled && share.stopRequested()) throw platform::ArchiverCancelled{};
    return result;
}

}  // namespace app
