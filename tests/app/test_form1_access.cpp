// test_form1_access.cpp - the window without a mouse and through assistive
// technology: what Qt's accessibility layer (the source of AT-SPI) says of the
// pictures, the focus frame that shows which one has the focus, and the
// starburst reached with the arrow keys, where Enter or Space opens the file
// chooser and makes a self-extracting program of the choice at once.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <memory>

#include "app/qt_user_interface.h"
#include "app/soku_target.h"
#include "form1_fixture.h"
#include "modal.h"

namespace {

using app::Operation;
using app::OperationRequest;

// The real window with the real boxes and dialogs; the operations recorded.
class Form1Keyboard : public testing::Test {
  protected:
    void SetUp() override {
        form = std::make_unique<app::Form1>(runner, fileSystem, ui, windowManager);
        ui.setOwner(form.get());
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        KUV = form->findChild<app::FaceButton*>("KUV");
        FolderButton = form->findChild<app::FaceButton*>("FolderButton");
        ForB = form->findChild<app::FaceButton*>("ForB");
        soku = form->findChild<app::SokuTarget*>("soku");
        ASSERT_TRUE(KUV && FolderButton && ForB && soku);
    }

    void press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

    TempTree tree;
    platform::PosixFileSystem fileSystem;
    app::QtUserInterface ui;
    RecordingRunner runner;
    app::QtWindowManager windowManager;
    std::unique_ptr<app::Form1> form;
    app::FaceButton* KUV = nullptr;
    app::FaceButton* FolderButton = nullptr;
    app::FaceButton* ForB = nullptr;
    app::SokuTarget* soku = nullptr;
};

TEST_F(Form1Keyboard, ArrowKeysReachTheStarburstOutsideTheTabOrder) {
    EXPECT_EQ(QApplication::focusWidget(), FolderButton);
    press(Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), soku);
    press(Qt::Key_Right);  // back where it came from
    EXPECT_EQ(QApplication::focusWidget(), FolderButton);

    KUV->setFocus();
    press(Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), soku);
    press(Qt::Key_Left);  // nothing further left
    EXPECT_EQ(QApplication::focusWidget(), soku);
    press(Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), KUV);

    ForB->setFocus();
    press(Qt::Key_Left);  // only the picture buttons lead there
    EXPECT_NE(QApplication::focusWidget(), soku);
    EXPECT_TRUE(runner.requests.empty());
}

TEST_F(Form1Keyboard, EnterOrSpaceOnTheStarburstMakesAnExecutableOfTheChoice) {
    const std::string a = tree.file("d/a.txt"), b = tree.file("d/b c.txt");
    const struct {
        Qt::Key key;
        QString select;  // in the file chooser's name field; empty: cancel
        std::vector<OperationRequest> ran;
    } rows[] = {
        {Qt::Key_Return, QStringLiteral("a.txt"), {{Operation::LZH_Files, a, true}}},
        {Qt::Key_Space,
         QStringLiteral("\"a.txt\" \"b c.txt\""),
         {{Operation::LZH_Files, tree.path("d") + " a.txt b c.txt", true}}},
        {Qt::Key_Enter, QString(), {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.select.toStdString());
        runner.requests.clear();
        form->activateWindow();  // the chooser had it
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        KUV->setFocus();
        press(Qt::Key_Left);
        ASSERT_EQ(QApplication::focusWidget(), soku);
        bool multiSelect = false;
        whenModal([&](QWidget* modal) {
            auto* chooser = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(chooser, nullptr);
            EXPECT_EQ(chooser->parentWidget(), form.get()) << "over the window";
            multiSelect = chooser->fileMode() == QFileDialog::ExistingFiles;
            if (row.select.isEmpty()) return chooser->reject();
            chooser->setDirectory(QString::fromStdString(tree.path("d")));
            // Typed into the name field, as a person would.
            auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(row.select);
            static_cast<QDialog*>(chooser)->accept();
        });
        press(row.key);
        EXPECT_TRUE(multiSelect);
        EXPECT_EQ(runner.requests, row.ran);
    }
}

QAccessibleInterface* accessibleOf(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget);
}

TEST_F(Form1Keyboard, AssistiveTechnologyReadsNamesDescriptionsAndFocus) {
    const struct {
        QWidget* control;
        QString name;
        QString descriptionHolds;
    } controls[] = {
        {KUV, QStringLiteral("圧縮・解凍"), QStringLiteral("LZH 圧縮ファイルを作ります")},
        {FolderButton, QStringLiteral("フォルダー圧縮"),
         QStringLiteral("フォルダー構造を保ったまま圧縮します")},
        {soku, QStringLiteral("速 EXE 圧縮"), QStringLiteral("自動解凍EXEを作ります")},
        {ForB, QStringLiteral("前に"), QString()},
    };
    for (const auto& c : controls) {
        const std::string name = c.control->objectName().toStdString();
        QAccessibleInterface* a = accessibleOf(c.control);
        ASSERT_NE(a, nullptr) << name;
        EXPECT_EQ(a->role(), QAccessible::Button) << name;
        EXPECT_EQ(a->text(QAccessible::Name), c.name) << name;
        EXPECT_TRUE(a->text(QAccessible::Description).contains(c.descriptionHolds))
            << name << ": " << a->text(QAccessible::Description).toStdString();
        EXPECT_TRUE(a->state().focusable) << name;
        ASSERT_NE(a->actionInterface(), nullptr) << name;
        EXPECT_TRUE(
            a->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()))
            << name;
    }
    // The tooltips stay as they were.
    EXPECT_EQ(soku->toolTip(), QStringLiteral("Drag and Drop で説明無しにEXE圧縮"));

    soku->setFocus();
    EXPECT_TRUE(accessibleOf(soku)->state().focused);
    EXPECT_FALSE(accessibleOf(KUV)->state().focused);
    accessibleOf(KUV)->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    EXPECT_EQ(QApplication::focusWidget(), KUV);
    accessibleOf(soku)->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    EXPECT_EQ(QApplication::focusWidget(), soku);
}

// The press of an assistive technology returns at once; the chooser opens from
// the event loop after it, as for Qt's own buttons.
TEST_F(Form1Keyboard, AccessiblePressOfTheStarburstOpensTheChooserLater) {
    bool opened = false;
    whenModal([&](QWidget* modal) {
        opened = qobject_cast<QFileDialog*>(modal) != nullptr;
        static_cast<QDialog*>(modal)->reject();
    });
    accessibleOf(soku)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(opened);
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened; }));
    EXPECT_TRUE(runner.requests.empty());
}

// Every pixel of the frame's outer line is black and of its inner line white:
// one of the two stands out on any colour under it.
void expectFocusFrame(QWidget* control, QRect outer, bool shown) {
    const QImage image = control->grab().toImage();
    int black = 0, white = 0, along = 0;
    for (int i = 0; i < 2; ++i) {
        const QRect line = outer.adjusted(i, i, -i, -i);
        const QColor colour = i == 0 ? Qt::black : Qt::white;
        for (int x = line.left(); x <= line.right(); ++x)
            for (int y : {line.top(), line.bottom()}) {
                ++along;
                (i == 0 ? black : white) += image.pixelColor(x, y) == colour;
            }
        for (int y = line.top() + 1; y < line.bottom(); ++y)
            for (int x : {line.left(), line.right()}) {
                ++along;
                (i == 0 ? black : white) += image.pixelColor(x, y) == colour;
            }
    }
    const std::string name = control->objectName().toStdString();
    if (shown) {
        EXPECT_EQ(black + white, along) << name;
    } else {
        EXPECT_LT(black + white, along / 2) << name << ": a frame without the focus";
    }
}

TEST_F(Form1Keyboard, FocusFrameOnThePicturesIsSolidBlackAndWhite) {
    const struct {
        QWidget* control;
        QRect outer;
    } rows[] = {
        {KUV, KUV->rect().adjusted(3, 3, -3, -3)},
        {FolderButton, FolderButton->rect().adjusted(3, 3, -3, -3)},
        {soku, soku->rect()},
    };
    for (const auto& row : rows) {
        row.control->setFocus();
        expectFocusFrame(row.control, row.outer, true);
        ForB->setFocus();
        expectFocusFrame(row.control, row.outer, false);
    }
}

}  // namespace
