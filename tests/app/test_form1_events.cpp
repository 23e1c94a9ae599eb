// test_form1_events.cpp - presses and drops on the real window reach the right
// handler: drops are real QDropEvents delivered by position, the operations they
// start are recorded. And ForB's toggle on Qt's stays-on-top flag.
#include <QApplication>
#include <QMimeData>
#include <QUrl>
#include <QWindow>
#include <memory>
#include <stdexcept>

#include "app/core/window_texts.h"
#include "drop_events.h"
#include "form1_fixture.h"

namespace {

using app::Operation;
using app::OperationRequest;

class Form1Drops : public Form1Test {
  protected:
    void SetUp() override {
        Form1Test::SetUp();
        a = tree.file("d/a.txt");
        b = tree.file("d/b c.txt");
        folder = tree.folder("d/pics");
    }

    // Drops paths at a point of the window; returns what ran once the event
    // loop has had its turn, and checks that nothing ran inside the drop itself.
    std::vector<OperationRequest> drop(QPoint at, const std::vector<std::string>& paths,
                                       bool expectTaken = true) {
        runner.requests.clear();
        std::unique_ptr<QMimeData> mimeData(fileDrop(paths));
        EXPECT_EQ(dropAt(form.get(), at, *mimeData), expectTaken);
        EXPECT_TRUE(runner.requests.empty()) << "the operation must not run inside the drop";
        QCoreApplication::processEvents();
        return runner.requests;
    }

    QPoint centreOf(QWidget* control) const { return control->geometry().center(); }

    std::string a, b, folder;
};

TEST_F(Form1Drops, WindowKuvFolderButtonAndLabelShareOneDispatch) {
    const std::string list = tree.path("d") + " a.txt b c.txt";
    for (QPoint at : {QPoint(5, 240), centreOf(KUV), centreOf(FolderButton), centreOf(Label1)}) {
        EXPECT_EQ(drop(at, {a, b}),
                  (std::vector<OperationRequest>{{Operation::LZH_Files, list, false}}))
            << "at " << at.x() << "," << at.y();
    }
    // The target makes no difference: a folder on KUV is a folder, a file on FolderButton a file.
    EXPECT_EQ(drop(centreOf(KUV), {folder}),
              (std::vector<OperationRequest>{{Operation::LZH_Folder, folder, false}}));
    EXPECT_EQ(drop(centreOf(FolderButton), {a}),
              (std::vector<OperationRequest>{{Operation::LZH_Files, a, false}}));
}

TEST_F(Form1Drops, SokuRunsTheInstantTarget) {
    EXPECT_EQ(drop(centreOf(soku), {a, b}),
              (std::vector<OperationRequest>{
                  {Operation::LZH_Files, tree.path("d") + " a.txt b c.txt", true}}));
    EXPECT_EQ(drop(centreOf(soku), {folder}),
              (std::vector<OperationRequest>{{Operation::LZH_Folder, folder, true}}));
    // Its own refusal, not the window's dispatch (which would take the list).
    EXPECT_TRUE(drop(centreOf(soku), {a, folder}).empty());
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].body, app::texts::kFolderRefusal);
}

// A source told "moved" may delete what it dragged: every drop is a copy, or
// a link when the source offers no copy, and a move-only drag is refused.
TEST_F(Form1Drops, DropsAreTakenAsCopiesNeverAsMoves) {
    std::unique_ptr<QMimeData> mimeData(fileDrop({a}));
    for (QPoint at : {QPoint(5, 240), centreOf(KUV), centreOf(soku)}) {
        EXPECT_EQ(dropActionAt(form.get(), at, *mimeData, Qt::MoveAction | Qt::CopyAction),
                  Qt::CopyAction);
        EXPECT_EQ(dropActionAt(form.get(), at, *mimeData, Qt::MoveAction | Qt::LinkAction),
                  Qt::LinkAction);
        EXPECT_EQ(dropActionAt(form.get(), at, *mimeData, Qt::MoveAction), Qt::IgnoreAction);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(runner.requests.size(), 6u);
}

TEST_F(Form1Drops, ForBTakesNoDrops) { EXPECT_TRUE(drop(centreOf(ForB), {a}, false).empty()); }

TEST_F(Form1Drops, DropWithoutLocalFilesIsIgnored) {
    for (QPoint at : {QPoint(5, 240), centreOf(KUV), centreOf(soku)}) {
        QMimeData text;
        text.setText(QStringLiteral("/tmp/not-a-file-drop"));
        EXPECT_FALSE(dropAt(form.get(), at, text));
        QMimeData web;
        web.setUrls({QUrl(QStringLiteral("https://example.org/a.txt"))});
        EXPECT_FALSE(dropAt(form.get(), at, web));
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(runner.requests.empty());
    EXPECT_TRUE(user.messages.empty());
}

// The drag data of another program, as Qt's platform layer hands it over: the
// formats are known from the drag's start, the data is fetched from the source
// on each request, and once the source has exited every request comes back empty.
class DragSource final : public QMimeData {
  public:
    explicit DragSource(const std::vector<std::string>& paths) {
        for (const std::string& p : paths)
            uriList_ += QUrl::fromLocalFile(QString::fromStdString(p)).toEncoded() + "\r\n";
    }
    void exit() { alive_ = false; }

    QStringList formats() const override { return {QStringLiteral("text/uri-list")}; }
    bool hasFormat(const QString& mimeType) const override { return formats().contains(mimeType); }

  protected:
    QVariant retrieveData(const QString& mimeType, QMetaType) const override {
        if (!alive_ || mimeType != QStringLiteral("text/uri-list")) return {};
        return uriList_;
    }

  private:
    QByteArray uriList_;
    bool alive_ = true;
};

// A source that exits right after dropping (or is too busy to answer the
// last moves before the drop): the paths read when the drag came over the
// window are the ones dropped, on every target.
TEST_F(Form1Drops, DropWhoseSourceHasExitedStillRuns) {
    const std::string list = tree.path("d") + " a.txt b c.txt";
    const struct {
        const char* target;
        QPoint at;
        OperationRequest expected;
    } rows[] = {
        {"window", QPoint(5, 240), {Operation::LZH_Files, list, false}},
        {"KUV", centreOf(KUV), {Operation::LZH_Files, list, false}},
        {"FolderButton", centreOf(FolderButton), {Operation::LZH_Files, list, false}},
        {"soku", centreOf(soku), {Operation::LZH_Files, list, true}},
    };
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.target);
        runner.requests.clear();
        DragSource source({a, b});
        QDragEnterEvent enter(row.at, actions, &source, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form->windowHandle(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        source.exit();
        QDragMoveEvent move(row.at, actions, &source, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form->windowHandle(), &move);
        EXPECT_TRUE(move.isAccepted());
        QDropEvent drop(QPointF(row.at), actions, &source, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form->windowHandle(), &drop);
        EXPECT_TRUE(drop.isAccepted());
        QCoreApplication::processEvents();
        EXPECT_EQ(runner.requests, std::vector<OperationRequest>{row.expected});
    }
}

// A drag that left the window leaves nothing behind for the next one.
TEST_F(Form1Drops, DragThatLeftIsForgotten) {
    const Qt::DropActions actions = Qt::CopyAction;
    DragSource first({a});
    QDragEnterEvent enter(QPoint(5, 240), actions, &first, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form->windowHandle(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(form->windowHandle(), &leave);

    DragSource second({b});
    second.exit();  // gone before it was ever read: nothing to drop
    EXPECT_FALSE(dropAt(form.get(), QPoint(5, 240), second));
    QCoreApplication::processEvents();
    EXPECT_TRUE(runner.requests.empty());
}

TEST_F(Form1Test, PictureButtonPressesAskForFilesOrAFolder) {
    QTest::mouseClick(KUV, Qt::LeftButton);
    QTest::mouseClick(FolderButton, Qt::LeftButton);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    FolderButton->setFocus();
    QTest::keyClick(FolderButton, Qt::Key_Space);  // the keyboard presses too
    EXPECT_EQ(runner.requests,
              (std::vector<OperationRequest>{{Operation::LZH_Files, std::nullopt, false},
                                             {Operation::LZH_Folder, std::nullopt, false},
                                             {Operation::LZH_Folder, std::nullopt, false}}));
}

// An operation that throws (an injected fault) ends with a message and leaves
// the window running, rather than ending the program inside Qt's event loop.
TEST(Form1Failures, ThrowingOperationIsReportedAndTheWindowStays) {
    struct ThrowingRunner final : app::OperationRunner {
        void run(const OperationRequest&) override { throw std::runtime_error("disk on fire"); }
    } runner;
    platform::PosixFileSystem fileSystem;
    RecordingUser user;
    app::QtWindowManager windowManager;
    app::Form1 form(runner, fileSystem, user, windowManager);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTest::mouseClick(form.findChild<app::FaceButton*>("KUV"), Qt::LeftButton);
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].body, "処理を続けられませんでした。\r\ndisk on fire");
    EXPECT_EQ(user.messages[0].style, platform::MessageStyle::Ok);
    EXPECT_TRUE(form.isVisible());
}

TEST_F(Form1Test, ForBRaisesAndReleasesMovingTheWindowToTheCorner) {
    const auto onTop = [this] {
        return bool(form->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
    };
    const struct {
        QString caption;
        QColor face;
        bool front;
    } presses[] = {
        {QStringLiteral("後へ"), QColor(128, 128, 255), true},
        {QStringLiteral("前に"), QColor(0, 255, 0), false},
        {QStringLiteral("後へ"), QColor(128, 128, 255), true},
    };
    ASSERT_FALSE(onTop());
    for (const auto& press : presses) {
        form->move(60, 50);
        ASSERT_TRUE(
            QTest::qWaitFor([this] { return form->frameGeometry().topLeft() == QPoint(60, 50); }));
        QTest::mouseClick(ForB, Qt::LeftButton);
        EXPECT_EQ(ForB->text(), press.caption);
        EXPECT_EQ(ForB->faceColor(), press.face);
        EXPECT_EQ(pixel(ForB->geometry().topLeft() + QPoint(3, 3)), press.face);
        EXPECT_EQ(onTop(), press.front);
        EXPECT_TRUE(
            QTest::qWaitFor([this] { return form->frameGeometry().topLeft() == QPoint(0, 0); }));
        EXPECT_EQ(form->size(), QSize(313, 247));
        EXPECT_TRUE(form->isVisible());
    }
}

TEST_F(Form1Test, ForBReleasesOnAnyCaptionButItsOwn) {
    ForB->setText(QStringLiteral("前 に"));
    QTest::mouseClick(ForB, Qt::LeftButton);
    EXPECT_EQ(ForB->text(), QStringLiteral("前に"));
    EXPECT_FALSE(form->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
}

}  // namespace
