// qt_boxes.cpp - the message box and the input box of QtUserInterface.
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include "app/qt_user_interface.h"

namespace app {
namespace {

using platform::MessageAnswer;
using platform::MessageStyle;

// The bodies break lines with CR LF; Qt's labels want LF alone.
QString displayed(const std::string& text) {
    return QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Ok leaves the switch by break and shares the final return, so it shows no icon.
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

}  // namespace

// Blocks in exec() until the user answers. The style picks both the icon and the buttons, and a
// style without Yes/No can only return Ok.
MessageAnswer QtUserInterface::messageBox(const std::string& body, MessageStyle style,
                                          const std::optional<std::string>& title) {
    QMessageBox box(owner_);
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowTitle(QString::fromStdString(platform::shownTitle(title)));
    box.setTextFormat(Qt::PlainText);  // a file name is never read as markup
    box.setText(displayed(body));
    box.setIcon(iconOf(style));
    if (platform::hasYesNo(style)) {
        // Buttons added by text and role keep these captions whatever Qt translation is loaded.
        QPushButton* yes = box.addButton(QStringLiteral("はい"), QMessageBox::YesRole);
        QPushButton* no = box.addButton(QStringLiteral("いいえ"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        // With this set, Escape and the close button count as a click on it, so clickedButton() is
        // then no and the answer is No.
        box.setEscapeButton(no);
        box.exec();
        // The clicked button is compared because exec() returns an opaque value for buttons added
        // by text.
        return box.clickedButton() == yes ? MessageAnswer::Yes : MessageAnswer::No;
    }
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    // The one button serves Enter and Escape alike, so each way of closing the box gives the same
    // answer.
    box.setEscapeButton(ok);
    box.exec();
    return MessageAnswer::Ok;
}

// The caller gets the same empty text for a cancel and for an accepted empty field, so it cannot
// tell them apart.
std::string QtUserInterface::inputBox(const std::string& prompt,
                                      const std::optional<std::string>& title,
                                      const std::string& defaultText) {
    QInputDialog dialog(owner_);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setWindowTitle(QString::fromStdString(platform::shownTitle(title)));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setLabelText(displayed(prompt));
    // Accepting without typing returns this default text.
    dialog.setTextValue(QString::fromStdString(defaultText));
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("キャンセル"));
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.textValue().toStdString();
}

}  // namespace app
