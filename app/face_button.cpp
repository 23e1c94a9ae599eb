// face_button.cpp - a push button painted in a colour of its own.
#include "app/face_button.h"

#include <qdrawutil.h>

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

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
    // picture nearly as large as the button may cover the inner bevel line.
    QRect inner = rect();
    if (isDown()) inner.translate(1, 1);
    if (!icon().isNull()) {
        const QPixmap picture = icon().pixmap(iconSize(), devicePixelRatio());
        const QSize size = picture.deviceIndependentSize().toSize();
        painter.drawPixmap(QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, size, inner),
                           picture);
    }
    if (!text().isEmpty()) {
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(inner, Qt::AlignCenter, text());
    }
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect().adjusted(3, 3, -3, -3);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

}  // namespace app
