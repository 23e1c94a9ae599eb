// soku_accessible.h - how assistive technology (AT-SPI on Linux) sees the
// starburst: a button that can take the focus and be pressed.
//
// As a plain QLabel it would read as a picture that takes no focus, while it
// does take the focus (with the arrow keys) and Enter on it opens the file
// chooser. The name and description are the widget's own accessible texts.
#pragma once

class QAccessibleInterface;
class QObject;
class QString;

namespace app {

// A QAccessible factory: the starburst's interface for an app::SokuTarget,
// nullptr for every other object (Qt then asks its own factories).
QAccessibleInterface* sokuAccessible(const QString& className, QObject* object);

}  // namespace app
