// gothic_font.h - the window's Japanese proportional gothic face.
//
// IPAPGothic stands in for the Windows face the window was drawn with (it keeps
// that face's widths); Noto Sans CJK JP is the fallback where it is missing.
#pragma once

#include <QFont>

namespace app {

QFont gothicFont(qreal pointSize, bool bold);

// The largest size not above pointSize, in quarter points, at which text fits
// into width pixels; a title keeps its face and weight rather than being clipped
// at both ends.
QFont gothicFontFitting(qreal pointSize, bool bold, const QString& text, int width);

}  // namespace app
