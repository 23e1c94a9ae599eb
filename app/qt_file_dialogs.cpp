// qt_file_dialogs.cpp - the file-open dialog and the folder chooser of
// QtUserInterface, with their answers in the operations' text forms.
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "app/name_filters.h"
#include "app/qt_user_interface.h"

namespace app {
namespace {

QString startFolder(const std::string& initialDir) {
    return initialDir.empty() ? QDir::homePath() : QString::fromStdString(initialDir);
}

// Several files of one folder: the folder without its closing "/" (the root is
// the empty text), then one space and the bare name of each file.
std::string fileListString(const QStringList& files) {
    QString folder = QFileInfo(files.front()).absolutePath();
    if (folder.endsWith(u'/')) folder.chop(1);
    QString list = folder;
    for (const QString& file : files) list += u' ' + QFileInfo(file).fileName();
    return list.toStdString();
}

}  // namespace

std::string QtUserInterface::openFiles(const platform::OpenFileSettings& settings) {
    QFileDialog dialog(owner_, QString::fromStdString(settings.title),
                       startFolder(settings.initialDir));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(settings.multiSelect ? QFileDialog::ExistingFiles
                                            : QFileDialog::ExistingFile);
    const QStringList filters = nameFilters(settings.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        const qsizetype index = settings.filterIndex - 1;
        dialog.selectNameFilter(filters.value(index >= 0 && index < filters.size() ? index : 0));
    }
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return {};
    if (files.size() == 1) return files.front().toStdString();
    return fileListString(files);
}

std::string QtUserInterface::chooseFolder(const std::string& title) {
    QFileDialog dialog(owner_, QString::fromStdString(title), QDir::homePath());
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList folders = dialog.selectedFiles();
    if (folders.isEmpty()) return {};
    return QDir::cleanPath(folders.front()).toStdString();  // "/" stays, "/a/" loses its "/"
}

}  // namespace app
