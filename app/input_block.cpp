// input_block.cpp - which events count as the user's, and who may still get them.
#include "app/input_block.h"

#include <QCoreApplication>
#include <QEvent>

namespace app {
namespace {

bool fromTheUser(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::Close:  // closing the window would quit under a running operation
            return true;
        default:
            return false;
    }
}

}  // namespace

InputBlock::InputBlock() { QCoreApplication::instance()->installEventFilter(this); }

InputBlock::~InputBlock() { QCoreApplication::instance()->removeEventFilter(this); }

bool InputBlock::eventFilter(QObject* watched, QEvent* event) {
    // Events for a native window reach its widgets next; they are judged there.
    if (!watched->isWidgetType() || !fromTheUser(event->type())) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (allowed_ && (widget == allowed_ || allowed_->isAncestorOf(widget))) return false;
    // Ignored as well as swallowed: a drag refused here is refused to the source,
    // and a close request is turned down.
    event->ignore();
    return true;
}

}  // namespace app
