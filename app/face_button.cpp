// face_button.cpp - a push button painted in a colour of its own.
#include "app/face_button.h"

#include <qdrawutil.h>

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include "app/artwork.h"
#include "app/focus_frame.h"

namespace app {

FaceButton::FaceButton(QWidget* parent)
    : QPushButton(parent), face_(palette().color(QPalette::Button)) {}

void FaceButton::setFaceColor(const QColor& face) {
    face_ = face;
    update();
}

void FaceButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QBrush face(face_);
    qDrawWinButton(&painter, rect(), palette(), isDown(), &face);

    // The picture is centred on the whole button, as the platform does, so a
    // picture nearly as large as the button may cover the inner bevel line. It
    // is drawn at its own size in device pixels, never stretched: the drawing
    // for the screen's ratio is as sharp there as the plain one is at 1.
    QRect inner = rect();
    if (isDown()) inner.translate(1, 1);
    if (!icon().isNull()) {
        const QPixmap picture =
            pictureFor(icon(), iconSize(), painter.device()->devicePixelRatioF());
        painter.drawPixmap(
            QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, iconSize(), inner).topLeft(),
            picture);
    }
    if (!text().isEmpty()) {
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(inner, Qt::AlignCenter, text());
    }
    if (!hasFocus()) return;
    if (!icon().isNull()) {
        // Over a picture the style's dotted frame is all but invisible.
        drawFocusFrame(painter, rect().adjusted(3, 3, -3, -3));
        return;
    }
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = rect().adjusted(3, 3, -3, -3);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

}  // namespace app
