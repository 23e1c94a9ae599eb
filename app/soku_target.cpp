// soku_target.cpp - the starburst picture and its keys.
#include "app/soku_target.h"

#include <QKeyEvent>
#include <QPainter>

#include "app/artwork.h"
#include "app/focus_frame.h"

namespace app {

SokuTarget::SokuTarget(QWidget* parent) : QLabel(parent) {}

void SokuTarget::setPicture(const QIcon& picture, QSize size) {
    picture_ = picture;
    size_ = size;
    setPixmap(picture.pixmap(size, 1.0));  // what QLabel::pixmap() reports
    update();
}

// Painted by hand: a QLabel shows one pixmap, and one drawing cannot be sharp
// at every ratio. Nothing else is painted, so the picture's clear colour shows
// the window.
void SokuTarget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!picture_.isNull())
        painter.drawPixmap(QPoint(0, 0),
                           pictureFor(picture_, size_, painter.device()->devicePixelRatioF()));
    if (hasFocus()) drawFocusFrame(painter, rect());
}

void SokuTarget::keyPressEvent(QKeyEvent* event) {
    const bool press =
        event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            if (press && !event->isAutoRepeat()) {
                activate();
                return;
            }
            break;
        default:
            break;
    }
    QLabel::keyPressEvent(event);
}

void SokuTarget::focusInEvent(QFocusEvent* event) {
    update();
    QLabel::focusInEvent(event);
}

void SokuTarget::focusOutEvent(QFocusEvent* event) {
    update();
    QLabel::focusOutEvent(event);
}

}  // namespace app
