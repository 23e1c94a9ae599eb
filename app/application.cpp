// application.cpp - application-wide settings of the program.
#include "app/application.h"

#include <QApplication>
#include <QIcon>
#include <QProxyStyle>
#include <QStyleFactory>

// The pictures live in a static library, whose resources Qt registers only on
// request; Q_INIT_RESOURCE must be used outside any namespace.
static void registerPictures() { Q_INIT_RESOURCE(resources); }

namespace app {
namespace {

class PlainDialogButtons final : public QProxyStyle {
  public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons) return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

void setUpApplication(QApplication& application) {
    registerPictures();
    // The application name, not the display name: the display name would be
    // appended to every window title.
    QApplication::setApplicationName(QStringLiteral("TolvekLZH"));
    QApplication::setApplicationVersion(QStringLiteral("1.00"));
    QApplication::setDesktopFileName(QStringLiteral("tolvek-lzh"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/form1.ico")));
    application.setStyle(new PlainDialogButtons(QStyleFactory::create(QStringLiteral("Fusion"))));
}

}  // namespace app
