// focus_frame.h - the frame that shows which picture has the keyboard focus.
//
// The style's own frame is a faint dotted line that vanishes on the pictures'
// white hatching and dark green. This one is two solid lines, black outside
// and white inside, so that one of them stands out on any colour.
#pragma once

#include <QRect>

class QPainter;

namespace app {

// Draws the frame just inside outer: black on its border, white one pixel in.
void drawFocusFrame(QPainter& painter, const QRect& outer);

}  // namespace app
