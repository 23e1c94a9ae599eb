// test_qt_user_interface.cpp - QtUserInterface, the Qt forms of the user's boxes
// and dialogs: the real QMessageBox, QInputDialog and QFileDialog are shown,
// answered by the test as a person would, and must give back the operations'
// answers and text forms.
#include <gtest/gtest.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "app/name_filters.h"
#include "app/qt_user_interface.h"
#include "modal.h"
#include "qt_print.h"
#include "temp_tree.h"

namespace {

using platform::MessageAnswer;
using platform::MessageStyle;

// Each test arranges its answer with whenModal before it calls ui, because the calls return only
// once the box or dialog has been answered. The owner is declared before ui and so is destroyed
// after it.
class QtBoxes : public testing::Test {
  protected:
    void SetUp() override {
        owner.resize(200, 100);
        owner.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
        ui.setOwner(&owner);
    }

    QWidget owner;
    app::QtUserInterface ui;
};

// Sorted, because the order in which a box lists its buttons is not what the tests check. The
// expected lists must therefore be in sorted order too: いいえ comes before はい by code point.
QStringList buttonTexts(QMessageBox* box) {
    QStringList texts;
    for (QAbstractButton* b : box->buttons()) texts << b->text();
    texts.sort();
    return texts;
}

// Gives null when no button has the text, so callers assert on the result before clicking.
QAbstractButton* buttonNamed(QMessageBox* box, const QString& text) {
    for (QAbstractButton* b : box->buttons())
        if (b->text() == text) return b;
    return nullptr;
}

// Escape has to give an answer as well: Ok where OK is the only button, and No where the choice is
// はい or いいえ.
TEST_F(QtBoxes, MessageBoxShowsEachStyleAndReturnsThePressedButton) {
    const struct {
        MessageStyle style;
        QMessageBox::Icon icon;
        QStringList buttons;  // sorted
        QString press;        // a button's text, or empty for Escape
        MessageAnswer answer;
    } rows[] = {
        {MessageStyle::Ok, QMessageBox::NoIcon, {"OK"}, "OK", MessageAnswer::Ok},
        {MessageStyle::OkInformation, QMessageBox::Information, {"OK"}, "", MessageAnswer::Ok},
        {MessageStyle::YesNoQuestion,
         QMessageBox::Question,
         {"いいえ", "はい"},
         "はい",
         MessageAnswer::Yes},
        {MessageStyle::YesNoQuestion,
         QMessageBox::Question,
         {"いいえ", "はい"},
         "いいえ",
         MessageAnswer::No},
        {MessageStyle::YesNoExclamation,
         QMessageBox::Warning,
         {"いいえ", "はい"},
         "はい",
         MessageAnswer::Yes},
        {MessageStyle::YesNoExclamation,
         QMessageBox::Warning,
         {"いいえ", "はい"},
         "",
         MessageAnswer::No},
    };
    for (const auto& row : rows) {
        const int style = static_cast<int>(row.style);
        // Set by the handler and checked after the call. Without it, a messageBox that returned
        // the right answer and showed nothing would pass, since none of the handler's checks would
        // have run.
        bool seen = false;
        whenModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            // An ASSERT inside the lambda leaves only the lambda, not the test. The loop goes on
            // to its remaining checks and rows.
            ASSERT_NE(box, nullptr);
            seen = true;
            EXPECT_EQ(box->parentWidget(), &owner);
            EXPECT_EQ(box->windowTitle(), QStringLiteral("TolvekLZH")) << style;
            EXPECT_EQ(box->text(), QStringLiteral("/d/\nに保存しますか？")) << style;
            EXPECT_EQ(box->icon(), row.icon) << style;
            EXPECT_EQ(buttonTexts(box), row.buttons) << style;
            if (row.press.isEmpty()) {
                QTest::keyClick(box, Qt::Key_Escape);
            } else {
                ASSERT_NE(buttonNamed(box, row.press), nullptr);
                buttonNamed(box, row.press)->click();
            }
        });
        // The body goes in with CR LF and must appear in the box with a bare LF. No title is
        // given, so the box must carry the program's name, TolvekLZH.
        EXPECT_EQ(ui.messageBox("/d/\r\nに保存しますか？", row.style, std::nullopt), row.answer)
            << style;
        EXPECT_TRUE(seen) << style;
    }
}

// The body looks like HTML on purpose. Under Qt's automatic text detection, a file name such as
// this could be rendered as bold text and lose its tags, so the box must be set to plain text.
TEST_F(QtBoxes, MessageBoxShowsItsOwnTitleAndMarkupAsText) {
    whenModal([](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("　　解凍完了"));
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_EQ(ui.messageBox("<b>a.txt</b>", MessageStyle::Ok, "　　解凍完了"), MessageAnswer::Ok);
}

// Searches the child widgets, because QInputDialog has no buttons() list as QMessageBox has. Gives
// null when nothing matches.
QPushButton* dialogButton(QWidget* dialog, const QString& text) {
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

TEST_F(QtBoxes, InputBoxReturnsTheTypedTextOrEmptyOnCancel) {
    const std::string prompt =
        "新しく作るLZHファイルに名前を付けてください\r\n拡張子は付けないで下さい";
    whenModal([](QWidget* w) {
        auto* dialog = qobject_cast<QInputDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("TolvekLZH"));
        EXPECT_EQ(dialog->labelText(),
                  QStringLiteral(
                      "新しく作るLZHファイルに名前を付けてください\n拡張子は付けないで下さい"));
        EXPECT_EQ(dialog->textValue(), QStringLiteral("b"));
        EXPECT_NE(dialogButton(dialog, QStringLiteral("キャンセル")), nullptr);
        QLineEdit* edit = dialog->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        // The field opens with the preset "b". insert() replaces a selection, so selecting
        // everything first leaves only the new name instead of adding it to the preset.
        edit->selectAll();
        edit->insert(QStringLiteral("新しい 名前"));  // as typed over the selection
        ASSERT_NE(dialogButton(dialog, QStringLiteral("OK")), nullptr);
        dialogButton(dialog, QStringLiteral("OK"))->click();
    });
    EXPECT_EQ(ui.inputBox(prompt, std::nullopt, "b"), "新しい 名前");

    whenModal([](QWidget* w) { dialogButton(w, QStringLiteral("キャンセル"))->click(); });
    // Cancelling gives an empty string, not the preset "b" that was still in the field.
    EXPECT_EQ(ui.inputBox(prompt, std::nullopt, "b"), "");
}

// Types into the file dialog's name field, as a person would. selectFile() is
// not used: it leaves the field alone once the field has the focus.
void typeName(QFileDialog* dialog, const QString& typed) {
    // Found by the object name that Qt's own file dialog gives its name field. That name is not
    // part of Qt's public interface, so the assert reports it if the field cannot be found.
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(typed);
}

// Types names into the file dialog that opens next, in folder, and confirms.
void chooseInFileDialog(const QString& folder, const QString& typed) {
    // Both strings are captured by value: the handler runs after this function has returned, when
    // references to its parameters could be dangling.
    whenModal([folder, typed](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        dialog->setDirectory(folder);
        typeName(dialog, typed);
        // accept() is protected in QFileDialog but public in QDialog, hence the cast. The call is
        // virtual, so the file dialog's own handling of the typed name still runs.
        static_cast<QDialog*>(dialog)->accept();
    });
}

// Several files come back as the folder followed by the bare names, all joined by single spaces
// and without quotes. One file comes back as a full path, even with multiSelect on, and a cancel
// as an empty string.
TEST_F(QtBoxes, OpenFilesGivesAPathOrAFileListString) {
    TempTree tree;
    tree.file("d/a.txt");
    tree.file("d/b c.txt");
    const QString d = QString::fromStdString(tree.path("d"));
    platform::OpenFileSettings settings;
    settings.title = "ファイルを指定してください";
    // The NUL is appended as a char because a std::string built from a plain literal ends at the
    // first NUL, which would lose the pattern.
    settings.filter = std::string("全てのファイル(*.*)") + '\0' + "*.*";
    settings.multiSelect = true;
    settings.initialDir = tree.path("d");

    whenModal([d](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("ファイルを指定してください"));
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
        EXPECT_EQ(dialog->directory().absolutePath(), d);
        EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("全てのファイル(*.*) (*)")});
        // Quotes separate the names in the dialog's field. They are needed here because the second
        // name contains a space itself.
        typeName(dialog, QStringLiteral("\"a.txt\" \"b c.txt\""));
        static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_EQ(ui.openFiles(settings), tree.path("d") + " a.txt b c.txt");

    chooseInFileDialog(d, QStringLiteral("b c.txt"));
    EXPECT_EQ(ui.openFiles(settings), tree.path("d/b c.txt"));

    whenModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    EXPECT_EQ(ui.openFiles(settings), "");
}

TEST_F(QtBoxes, ChooseFolderGivesThePathWithoutClosingSeparator) {
    TempTree tree;
    tree.folder("d/photos");
    whenModal([&tree](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("ホルダーを指定"));
        EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
        dialog->setDirectory(QString::fromStdString(tree.path("d")));
        typeName(dialog, QStringLiteral("photos"));
        static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_EQ(ui.chooseFolder("ホルダーを指定"), tree.path("d/photos"));

    whenModal([](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        // The root is the exception to dropping the closing separator: without it, "/" would
        // become an empty string, which is also the result of a cancel.
        dialog->setDirectory(QStringLiteral("/"));
        typeName(dialog, QStringLiteral("/"));
        static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_EQ(ui.chooseFolder("ホルダーを指定"), "/");

    whenModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    EXPECT_EQ(ui.chooseFolder("ホルダーを指定"), "");
}

// Qt's own texts on the dialogs come from its translations, loaded at start: a
// missing or unloaded catalogue leaves them in English ("Open", "Cancel").
TEST_F(QtBoxes, FileAndFolderDialogsSpeakJapanese) {
    TempTree tree;
    tree.file("d/a.txt");
    platform::OpenFileSettings settings;
    settings.title = "ファイルを指定してください";
    settings.filter = std::string("全てのファイル(*.*)") + '\0' + "*.*";
    settings.initialDir = tree.path("d");
    // The two dialogs are opened by different calls, so each row carries its own as a function,
    // and one loop checks both.
    const struct {
        const char* dialog;
        std::function<void()> open;
        QStringList buttons;  // sorted
        QString nameLabel;
    } rows[] = {
        {"file-open dialog",
         [&] { ui.openFiles(settings); },
         {QStringLiteral("キャンセル"), QStringLiteral("開く(&O)")},
         QStringLiteral("ファイル名(&N):")},
        {"folder chooser",
         [&] { ui.chooseFolder("ホルダーを指定"); },
         {QStringLiteral("キャンセル"), QStringLiteral("選択(&C)")},
         QStringLiteral("ディレクトリ:")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.dialog);
        QStringList buttons, labels;
        // The texts are collected while the dialog exists and compared after it has closed.
        // Capturing the lists by reference works because row.open() runs the handler within the
        // same pass of the loop.
        whenModal([&](QWidget* w) {
            for (QPushButton* b : w->findChildren<QPushButton*>()) buttons << b->text();
            for (QLabel* l : w->findChildren<QLabel*>()) labels << l->text();
            static_cast<QDialog*>(w)->reject();
        });
        row.open();
        buttons.sort();
        EXPECT_EQ(buttons, row.buttons);
        EXPECT_TRUE(labels.contains(row.nameLabel)) << labels.join(u'|').toStdString();
        // Expected of both dialogs, so the folder chooser must show the file type label too.
        EXPECT_TRUE(labels.contains(QStringLiteral("ファイルの種類:")))
            << labels.join(u'|').toStdString();
    }
}

TEST(NameFilters, PairsBecomeQtFiltersAndStarDotStarEveryFile) {
    using namespace std::string_literals;
    // The s suffix keeps the embedded NULs, which would otherwise end the string at the first
    // description. A description without a pattern yields no filter, and the semicolons between
    // patterns become the spaces Qt expects. "*.*" must become "*", since in Qt it would match
    // only names that contain a dot.
    const struct {
        std::string filter;
        QStringList expected;
    } rows[] = {
        {"全てのファイル(*.*)\0*.*"s, {"全てのファイル(*.*) (*)"}},
        {"Text\0*.txt\0All\0*.*"s, {"Text (*.txt)", "All (*)"}},
        {"Text\0*.txt\0"s, {"Text (*.txt)"}},  // the closing NUL
        {"Docs\0*.doc;*.txt"s, {"Docs (*.doc *.txt)"}},
        {"Lonely description"s, {}},
        {""s, {}},
    };
    for (const auto& row : rows) EXPECT_EQ(app::nameFilters(row.filter), row.expected);
}

}  // namespace
