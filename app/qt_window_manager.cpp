// qt_window_manager.cpp - the z-order call on Qt's stays-on-top flag.
//
// The flag is set on the native window (QWindow) rather than the widget: the
// widget route hides the window and, on X11, makes a new native window at every
// press, which flickers and can drift. QWidget::windowFlags() therefore does not
// show the flag; windowHandle()->flags() does.
#include "app/qt_window_manager.h"

#include <QWidget>
#include <QWindow>

namespace app {

void QtWindowManager::setStaysOnTop(platform::WindowHandle myHWND, bool stayOnTop) {
    auto* window = static_cast<QWidget*>(myHWND);
    if (window == nullptr) return;
    window = window->window();
    window->show();  // makes the native window if there is none yet
    if (QWindow* native = window->windowHandle()) {
        native->setFlag(Qt::WindowStaysOnTopHint, stayOnTop);
    }
    window->move(0, 0);  // a top-level move places the frame's top-left corner
    window->raise();
    window->activateWindow();
}

}  // namespace app
