// gothic_font.cpp - the window's Japanese proportional gothic face.
#include "app/gothic_font.h"

#include <QFontMetrics>
#include <QStringList>

namespace app {

// Builds the face from an ordered family list, so the second family serves only where the first is
// missing; the fitting variant below starts from it.
QFont gothicFont(qreal pointSize, bool bold) {
    QFont font;
    font.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")});
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

QFont gothicFontFitting(qreal pointSize, bool bold, const QString& text, int width) {
    constexpr qreal kStep = 0.25;
    constexpr qreal kSmallest = 6.0;
    QFont font = gothicFont(pointSize, bold);
    // The size is tested before each step, so 6.1 may still drop to 5.85. At the floor the loop
    // ends even if the text is wider.
    while (font.pointSizeF() > kSmallest && QFontMetrics(font).horizontalAdvance(text) > width) {
        font.setPointSizeF(font.pointSizeF() - kStep);
    }
    return font;
}

}  // namespace app
