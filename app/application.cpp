// application.cpp - application-wide settings of the program.
#include "app/application.h"

#include <QAccessible>
#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTranslator>

#include "app/soku_accessible.h"
#include "tolvek_version.h"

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

// Qt's own texts (the file dialogs, the standard buttons) in Japanese, like the
// window: the window speaks Japanese whatever the locale, so Qt's must too.
void loadQtTranslations(QApplication& application) {
    auto* translator = new QTranslator(&application);
    if (translator->load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(translator);
    } else {
        delete translator;  // without the package Qt keeps its English; nothing else changes
    }
}

}  // namespace

void setUpApplication(QApplication& application) {
    registerPictures();
    loadQtTranslations(application);
    // The application name, not the display name: the display name would be
    // appended to every window title.
    QApplication::setApplicationName(QStringLiteral("TolvekLZH"));
    QApplication::setApplicationVersion(QStringLiteral(TOLVEK_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("tolvek-lzh"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/form1.ico")));
    application.setStyle(new PlainDialogButtons(QStyleFactory::create(QStringLiteral("Fusion"))));
    QAccessible::installFactory(sokuAccessible);
}

}  // namespace app
