// exe_kind_setting.cpp - read once at start, written at each change.
#include "app/exe_kind_setting.h"

#include <QSettings>
#include <QStandardPaths>

namespace app {
namespace {

constexpr const char* kKey = "self-extracting/target";

}  // namespace

ExeKindSetting::ExeKindSetting(QString file) : file_(std::move(file)) {
    const QSettings settings(file_, QSettings::IniFormat);
    // Anything but "windows" (a file never written, or written by hand) is the default.
    if (settings.value(kKey).toString() == QStringLiteral("windows")) kind_ = ExeKind::Windows;
}

QString ExeKindSetting::defaultFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/TolvekLZH/TolvekLZH.conf");
}

void ExeKindSetting::setExeKind(ExeKind kind) {
    kind_ = kind;
    QSettings settings(file_, QSettings::IniFormat);
    settings.setValue(
        kKey, kind == ExeKind::Windows ? QStringLiteral("windows") : QStringLiteral("linux"));
    settings.sync();
}

}  // namespace app
