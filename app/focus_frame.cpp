// focus_frame.cpp - the two-line focus frame of the pictures.
#include "app/focus_frame.h"

#include <QPainter>
#include <QPen>

namespace app {

void drawFocusFrame(QPainter& painter, const QRect& outer) {
    painter.save();
    painter.setBrush(Qt::NoBrush);
    // A cosmetic pen one device-independent pixel wide, square-ended, so that
    // each line covers whole pixels at every ratio.
    QPen pen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    painter.setPen(pen);
    painter.drawRect(QRectF(outer).adjusted(0.5, 0.5, -0.5, -0.5));
    pen.setColor(Qt::white);
    painter.setPen(pen);
    painter.drawRect(QRectF(outer).adjusted(1.5, 1.5, -1.5, -1.5));
    painter.restore();
}

}  // namespace app
