// artwork.h - the window's pictures at every device pixel ratio they are drawn
// for (scripts/draw-artwork: 1, 1.5, 2 and 3).
//
// Each ratio has its own drawing, so at 2 the window shows a picture drawn
// for 2 rather than the one for 1 with its pixels doubled. Between ratios Qt
// takes the next larger drawing and shrinks it.
#pragma once

#include <QIcon>
#include <QSize>
#include <QString>

namespace app {

// name: "kuv", "folder" or "soku"; the icon holds ":/name.gif" and its
// ":/name@1.5x.gif", "@2x" and "@3x" drawings.
QIcon artwork(const QString& name);

// The size a picture is laid out at: that of its drawing for ratio 1.
QSize artworkSize(const QString& name);

// The drawing of picture for the ratio ratio, with that ratio set, so that it
// paints its device pixels one to one.
QPixmap pictureFor(const QIcon& picture, QSize size, qreal ratio);

}  // namespace app
