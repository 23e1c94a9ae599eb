// qt_user_interface.cpp - QtUserInterface: the message box and the input box,
// then the file-open dialog and the folder chooser, with their answers in the
// operations' text forms.
#include "app/qt_user_interface.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include "app/name_filters.h"

namespace app {
namespace {

using platform::MessageAnswer;
using platform::MessageStyle;

// The bodies break lines with CR LF; Qt's labels want LF alone.
QString displayed(const std::string& text) {
    // Only the CR LF pair is replaced, so "a\r\nb" becomes "a\nb", while an LF already on its own
    // passes unchanged.
    return QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The switch has no default, so a compiler that checks enum switches can point out a style added
// later. Ok leaves the switch by its break and shares the final return, which also catches a value
// outside the enum.
QMessageBox::Icon iconOf(MessageStyle style) {
    switch (style) {
        case MessageStyle::YesNoQuestion:
            return QMessageBox::Question;
        case MessageStyle::YesNoExclamation:
            return QMessageBox::Warning;
        case MessageStyle::OkInformation:
            return QMessageBox::Information;
        case MessageStyle::Ok:
            break;
    }
    return QMessageBox::NoIcon;
}

// An empty setting means the home folder; any other text goes to the dialog as it stands, with no
// check here that the folder exists.
QString startFolder(const std::string& initialDir) {
    return initialDir.empty() ? QDir::homePath() : QString::fromStdString(initialDir);
}

// Several files of one folder: the folder without its closing "/" (the root is
// the empty text), then one space and the bare name of each file.
std::string fileListString(const QStringList& files) {
    // The list must not be empty, since front() is read unconditionally. The folder comes from the
    // first file alone, which holds only while all the files share it: "/a/b/x" and "/a/b/y" give
    // "/a/b x y".
    QString folder = QFileInfo(files.front()).absolutePath();
    // absolutePath() ends in "/" only for the root, so "/x" and "/y" give " x y", with an empty
    // folder before the first space.
    if (folder.endsWith(u'/')) folder.chop(1);
    QString list = folder;
    for (const QString& file : files) list += u' ' + QFileInfo(file).fileName();
    return list.toStdString();
}

}  // namespace

MessageAnswer QtUserInterface::messageBox(const std::string& body, MessageStyle style,
                                          const std::optional<std::string>& title) {
    QMessageBox box(owner_);
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowTitle(QString::fromStdString(platform::shownTitle(title)));
    box.setTextFormat(Qt::PlainText);  // a file name is never read as markup
    box.setText(displayed(body));
    box.setIcon(iconOf(style));
    if (platform::hasYesNo(style)) {
        QPushButton* yes = box.addButton(QStringLiteral("はい"), QMessageBox::YesRole);
        QPushButton* no = box.addButton(QStringLiteral("いいえ"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        // With buttons added by role, the escape button is named explicitly, so that Escape and
        // the close button end the box as a click on it.
        box.setEscapeButton(no);
        box.exec();
        // Only a click on the yes button counts as consent; every other way out of the box is a
        // No.
        return box.clickedButton() == yes ? MessageAnswer::Yes : MessageAnswer::No;
    }
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
    return MessageAnswer::Ok;
}

std::string QtUserInterface::inputBox(const std::string& prompt,
                                      const std::optional<std::string>& title,
                                      const std::string& defaultText) {
    QInputDialog dialog(owner_);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setWindowTitle(QString::fromStdString(platform::shownTitle(title)));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setLabelText(displayed(prompt));
    dialog.setTextValue(QString::fromStdString(defaultText));
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("キャンセル"));
    // Cancelling and accepting an emptied field both return the empty text, so the caller cannot
    // tell them apart.
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.textValue().toStdString();
}

std::string QtUserInterface::openFiles(const platform::OpenFileSettings& settings) {
    QFileDialog dialog(owner_, QString::fromStdString(settings.title),
                       startFolder(settings.initialDir));
    dialog.setWindowModality(Qt::ApplicationModal);
    // Set before the other properties, because Qt wants the choice between its own and the native
    // dialog made first.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(settings.multiSelect ? QFileDialog::ExistingFiles
                                            : QFileDialog::ExistingFile);
    // With no filters the dialog keeps its default one, and filterIndex is not looked at.
    const QStringList filters = nameFilters(settings.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // filterIndex counts from 1. With three filters, 3 selects the last one (index 2), while 0
        // or 4 falls outside the list and selects the first.
        const qsizetype index = settings.filterIndex - 1;
        dialog.selectNameFilter(filters.value(index >= 0 && index < filters.size() ? index : 0));
    }
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return {};
    // A single file is returned as its whole path, even when several could be chosen; the
    // folder-and-names form begins at two files.
    if (files.size() == 1) return files.front().toStdString();
    return fileListString(files);
}

// Starts in the home folder at each call, as nothing is remembered here, and returns the empty
// text when cancelled.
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
