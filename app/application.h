// application.h - what the program sets on QApplication before the window opens.
#pragma once

class QApplication;

namespace app {

// Name "TolvekLZH" and the version (TOLVEK_VERSION), Qt's own texts in Japanese (qtbase_ja),
// the icon, the desktop entry's name, the compiled-in pictures, and a style
// whose dialog buttons carry no icons (the boxes show their texts alone), and
// the starburst's accessible interface. The program and the widget tests both
// call it, once.
void setUpApplication(QApplication& application);

}  // namespace app
