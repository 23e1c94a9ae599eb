// artwork.cpp - the window's pictures at every ratio they are drawn for.
#include "app/artwork.h"

#include <QPixmap>

namespace app {
namespace {

const char* const kRatioSuffixes[] = {"", "@1.5x", "@2x", "@3x"};

QString fileOf(const QString& name, const char* suffix) {
    return QStringLiteral(":/") + name + QString::fromLatin1(suffix) + QStringLiteral(".gif");
}

}  // namespace

QIcon artwork(const QString& name) {
    QIcon icon;
    for (const char* suffix : kRatioSuffixes) icon.addFile(fileOf(name, suffix));
    return icon;
}

QSize artworkSize(const QString& name) { return QPixmap(fileOf(name, "")).size(); }

QPixmap pictureFor(const QIcon& picture, QSize size, qreal ratio) {
    // QIcon picks the drawing nearest to size * ratio device pixels, the larger
    // one when between two, and shrinks it to fit; at a drawn ratio it fits.
    return picture.pixmap(size, ratio);
}

}  // namespace app
