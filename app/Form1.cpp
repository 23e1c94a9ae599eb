// Form1.cpp - the window's controls, looks and event routing.
#include "app/Form1.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QWindow>
#include <exception>

#include "app/artwork.h"
#include "app/colors.h"
#include "app/core/click_dispatch.h"
#include "app/core/drop_dispatch.h"
#include "app/core/forb_toggle.h"
#include "app/core/soku_drop.h"
#include "app/core/start_dispatch.h"
#include "app/core/window_texts.h"
#include "app/drop_paths.h"
#include "app/face_button.h"
#include "app/gothic_font.h"
#include "app/soku_target.h"

namespace app {
namespace {

// Places in pixels at 96 dpi: the designer's twips divided by 15.
constexpr QSize kClientArea(313, 247);
// The right edge, 232 + 41 = 273, matches that of the two picture buttons, 144 + 129 = 273.
constexpr QRect kForB(232, 24, 41, 17);
constexpr QRect kKuv(144, 80, 129, 65);
// Same left edge and size as kKuv, whose bottom is at 80 + 65 = 145, which leaves a gap of 15
// pixels.
constexpr QRect kFolderButton(144, 160, 129, 65);
constexpr QRect kSoku(32, 104, 60, 100);
// The label covers rows 16 to 48, so its last two rows overlap kLine1 at 47 and 48; the creation
// order in buildControls settles which one lies on top.
constexpr QRect kLabel1(16, 16, 161, 33);
// From (240, 720) to (2640, 720) twips, two pixels wide.
constexpr QRect kLine1(16, 47, 160, 2);

// palette() gives read-only access, so a copy is changed in one role and set back; the widget's
// other roles keep their colours.
void setColor(QWidget* widget, QPalette::ColorRole role, std::uint32_t bgr) {
    QPalette palette = widget->palette();
    palette.setColor(role, fromBgr(bgr));
    widget->setPalette(palette);
}

// A drop is taken as a copy (else a link): a drag source told "moved" may
// delete the dropped files, and the operations only read them.
bool takeAsCopy(QDropEvent* event) {
    // Copy is tried first, so a source that offers both gets a copy. A source that offers only a
    // move matches neither, and its event is ignored.
    for (Qt::DropAction action : {Qt::CopyAction, Qt::LinkAction}) {
        if (event->possibleActions() & action) {
            event->setDropAction(action);
            event->accept();
            return true;
        }
    }
    event->ignore();
    return false;
}

void showPicture(FaceButton* button, const QString& name) {
    button->setIcon(artwork(name));
    button->setIconSize(artworkSize(name));
}

// What a screen reader says of the pictures: their tooltips name no action.
void describe(QWidget* control, const char* name, const char* description) {
    control->setAccessibleName(QString::fromUtf8(name));
    control->setAccessibleDescription(QString::fromUtf8(description));
}

}  // namespace

Form1::Form1(OperationRunner& runner, platform::FileSystem& fileSystem, platform::UserInterface& ui,
             platform::WindowManager& windowManager, QWidget* parent)
    : QWidget(parent),
      runner_(runner),
      fileSystem_(fileSystem),
      ui_(ui),
      windowManager_(windowManager) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("KUV_高速冷凍解凍"));
    setWindowIcon(QIcon(QStringLiteral(":/form1.ico")));
    // The controls sit at absolute pixel positions with no layout, so the window must not be
    // resizable.
    setFixedSize(kClientArea);
    setColor(this, QPalette::Window, kWindowBack);
    setColor(this, QPalette::WindowText, kWindowFore);
    setAutoFillBackground(true);
    setAcceptDrops(true);
    buildControls();
}

void Form1::buildControls() {
    ForB_ = new FaceButton(this);
    ForB_->setObjectName(QStringLiteral("ForB"));
    ForB_->setGeometry(kForB);
    ForB_->setText(QString::fromUtf8(texts::kFrontCaption));
    ForB_->setFaceColor(fromBgr(texts::kFrontColor));
    ForB_->setFont(gothicFont(9.75, false));
    connect(ForB_, &QPushButton::clicked, this, &Form1::ForB_Click);

    KUV_ = new FaceButton(this);
    KUV_->setObjectName(QStringLiteral("KUV"));
    KUV_->setGeometry(kKuv);
    KUV_->setFaceColor(fromBgr(kKuvBack));
    showPicture(KUV_, QStringLiteral("kuv"));
    KUV_->setFont(gothicFont(12, true));
    KUV_->setToolTip(QStringLiteral("標準操作 / 複数ファイル可 "));
    describe(KUV_, "圧縮・解凍",
             "ファイルを選んで LZH 圧縮ファイルを作ります (LZH ファイルは解凍します)。"
             "複数のファイルも選べます。ファイルのドロップもできます。");
    KUV_->setAcceptDrops(true);
    KUV_->installEventFilter(this);
    connect(KUV_, &QPushButton::clicked, this, [this] { guarded([this] { KUV_Click(runner_); }); });

    FolderButton_ = new FaceButton(this);  // keeps the platform's button face
    FolderButton_->setObjectName(QStringLiteral("FolderButton"));
    FolderButton_->setGeometry(kFolderButton);
    showPicture(FolderButton_, QStringLiteral("folder"));
    FolderButton_->setFont(gothicFont(12, false));
    FolderButton_->setToolTip(QStringLiteral("フォルダー構造を保ったまま圧縮"));
    describe(FolderButton_, "フォルダー圧縮",
             "フォルダーを選んで、フォルダー構造を保ったまま圧縮します。"
             "フォルダーのドロップもできます。");
    FolderButton_->setAcceptDrops(true);
    FolderButton_->installEventFilter(this);
    connect(FolderButton_, &QPushButton::clicked, this,
            [this] { guarded([this] { FolderButton_Click(runner_); }); });

    soku_ = new SokuTarget(this);  // paints no background: the GIF's clear colour shows the window
    soku_->setObjectName(QStringLiteral("soku"));
    soku_->setGeometry(kSoku);
    soku_->setPicture(artwork(QStringLiteral("soku")), artworkSize(QStringLiteral("soku")));
    soku_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    soku_->setToolTip(QStringLiteral("Drag and Drop で説明無しにEXE圧縮"));
    describe(soku_, "速 EXE 圧縮",
             "ドロップしたファイルやフォルダーから、何も尋ねずに自動解凍EXEを作ります。"
             "Enter か Space で、選んだファイルから作ることもできます。"
             "絵のボタンから左矢印キーで移れます。");
    soku_->setAcceptDrops(true);
    soku_->installEventFilter(this);
    connect(soku_, &SokuTarget::activated, this,
            [this] { guarded([this] { sokuChoose(ui_, runner_); }); });

    Line1_ = new QFrame(this);
    Line1_->setObjectName(QStringLiteral("Line1"));
    Line1_->setGeometry(kLine1);
    Line1_->setFrameShape(QFrame::HLine);
    Line1_->setFrameShadow(QFrame::Plain);
    Line1_->setLineWidth(kLine1.height());
    setColor(Line1_, QPalette::WindowText, kLineColor);

    // Created last so that it lies over the line; transparent, so the line shows.
    Label1_ = new QLabel(this);
    Label1_->setObjectName(QStringLiteral("Label1"));
    Label1_->setGeometry(kLabel1);
    const QString title = QStringLiteral("Tolvek！　LZH");
    Label1_->setText(title);
    Label1_->setTextFormat(Qt::PlainText);
    Label1_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1_->setFont(gothicFontFitting(20.25, true, title, kLabel1.width()));
    setColor(Label1_, QPalette::WindowText, kLabelText);

    // Focus order FolderButton, KUV, ForB; the window opens on FolderButton.
    setTabOrder(FolderButton_, KUV_);
    setTabOrder(KUV_, ForB_);
    FolderButton_->setFocus(Qt::OtherFocusReason);
}

// childAt gives the topmost child at a point in window coordinates, or null over bare window,
// which compares as false.
bool Form1::overForB(const QPointF& position) const { return childAt(position.toPoint()) == ForB_; }

void Form1::acceptDrag(QDragMoveEvent* event) {
    // A drag carries the same paths from its entry to its drop: read once, so
    // that a later move whose read the source is too busy to answer (or gone)
    // cannot empty them just before the drop.
    if (dragged_.empty()) dragged_ = dropPaths(*event->mimeData());
    if (dragged_.empty()) {
        event->ignore();
    } else {
        takeAsCopy(event);
    }
}

// ForB takes no drops; a drag over it reaches the window and is refused there.
void Form1::dragEnterEvent(QDragEnterEvent* event) {
    if (overForB(event->position())) return event->ignore();
    acceptDrag(event);
}

void Form1::dragMoveEvent(QDragMoveEvent* event) {
    if (overForB(event->position())) return event->ignore();
    acceptDrag(event);
}

// Forgetting the paths here keeps receiveDrop from falling back on those of a drag that has
// already left.
void Form1::dragLeaveEvent(QDragLeaveEvent* event) {
    dragged_.clear();
    QWidget::dragLeaveEvent(event);
}

void Form1::dropEvent(QDropEvent* event) {
    if (overForB(event->position())) return event->ignore();
    receiveDrop(DropTarget::Dispatch, event);
}

// The starburst lies left of both picture buttons: Left goes to it, Right back
// to the button it was reached from. Tab keeps to FolderButton, KUV, ForB.
bool Form1::arrowKey(QObject* watched, QKeyEvent* event) {
    if (event->modifiers() != Qt::NoModifier && event->modifiers() != Qt::KeypadModifier)
        return false;
    if (event->key() == Qt::Key_Left && (watched == KUV_ || watched == FolderButton_)) {
        cameFrom_ = static_cast<QWidget*>(watched);
        soku_->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (event->key() == Qt::Key_Right && watched == soku_) {
        (cameFrom_ ? cameFrom_.data() : static_cast<QWidget*>(KUV_))
            ->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return false;
}

// The one place the window is told what kind of executable to make: both
// kinds, the current one checked, on a right click anywhere in the window.
void Form1::contextMenuEvent(QContextMenuEvent* event) {
    if (!exeKind_) return QWidget::contextMenuEvent(event);
    if (!exeKindMenu_) {
        exeKindMenu_ = new QMenu(this);
        exeKindMenu_->setObjectName(QStringLiteral("exeKindMenu"));
        auto* group = new QActionGroup(exeKindMenu_);
        for (const auto& [kind, text] : {std::pair{ExeKind::Linux, texts::kLinuxExe},
                                         {ExeKind::Windows, texts::kWindowsExe}}) {
            QAction* action = exeKindMenu_->addAction(QString::fromUtf8(text));
            action->setCheckable(true);
            action->setData(static_cast<int>(kind));
            group->addAction(action);
            connect(action, &QAction::triggered, this,
                    [this, kind = kind] { guarded([&] { exeKind_->setExeKind(kind); }); });
        }
    }
    for (QAction* action : exeKindMenu_->actions())
        action->setChecked(action->data().toInt() == static_cast<int>(exeKind_->exeKind()));
    exeKindMenu_->popup(event->globalPos());
    event->accept();
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && event->type() == QEvent::Expose &&
        windowHandle()->isExposed()) {
        windowHandle()->removeEventFilter(this);
        QMetaObject::invokeMethod(this, &Form1::runStartFiles, Qt::QueuedConnection);
        return QWidget::eventFilter(watched, event);
    }
    const bool target = watched == KUV_ || watched == FolderButton_ || watched == soku_;
    if (!target) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::KeyPress:
            return arrowKey(watched, static_cast<QKeyEvent*>(event)) ||
                   QWidget::eventFilter(watched, event);
        case QEvent::DragEnter:
        case QEvent::DragMove:
            acceptDrag(static_cast<QDragMoveEvent*>(event));
            return true;
        case QEvent::DragLeave:
            dragged_.clear();
            return true;
        case QEvent::Drop:
            receiveDrop(watched == soku_ ? DropTarget::Soku : DropTarget::Dispatch,
                        static_cast<QDropEvent*>(event));
            return true;
        default:
            return QWidget::eventFilter(watched, event);
    }
}

// Settles the drop while the event is still valid, then posts the work. The queued call holds its
// own copy of the paths and never touches the event, which is gone by the time it runs.
void Form1::receiveDrop(DropTarget target, QDropEvent* event) {
    std::vector<std::string> items = dropPaths(*event->mimeData());
    if (items.empty()) items = std::move(dragged_);  // the source is gone: what it dragged
    // A moved-from vector has no guaranteed content, so it is cleared explicitly whichever list
    // was used.
    dragged_.clear();
    if (items.empty() || !takeAsCopy(event)) return event->ignore();
    QMetaObject::invokeMethod(
        this, [this, target, items = std::move(items)] { dispatchDrop(target, items); },
        Qt::QueuedConnection);
}

void Form1::openAsDropped(std::vector<std::string> items) {
    if (items.empty()) return;
    QMetaObject::invokeMethod(
        this, [this, items = std::move(items)] { dispatchDrop(DropTarget::Dispatch, items); },
        Qt::QueuedConnection);
}

void Form1::openAtStart(std::vector<std::string> items) {
    if (items.empty()) return;
    startFiles_ = std::move(items);
    if (windowHandle() == nullptr) winId();  // the native window, to watch
    QWindow* native = windowHandle();
    if (native != nullptr && !native->isExposed()) {
        native->installEventFilter(this);  // eventFilter() goes on at its first exposure
        return;
    }
    QMetaObject::invokeMethod(this, &Form1::runStartFiles, Qt::QueuedConnection);
}

void Form1::runStartFiles() {
    std::vector<std::string> items = std::move(startFiles_);
    startFiles_.clear();
    dispatchDrop(DropTarget::Start, std::move(items));
}

void Form1::dispatchDrop(DropTarget target, std::vector<std::string> items) {
    // Its turn came inside the running operation's event loop: starting it there
    // would run one operation in the middle of another.
    if (handling_) return waiting_.push_back({target, std::move(items)});
    // Capturing by reference is fine because guarded calls the handler before it returns.
    guarded([&] { runDrop(target, items); });
}

// handling_ stays true until the failure message is closed, so drops that arrive while that box is
// open are queued too.
void Form1::guarded(const std::function<void()>& handler) {
    handling_ = true;
    try {
        handler();
    } catch (const std::exception& e) {
        ui_.messageBox(texts::kUnexpectedFailure + std::string(e.what()),
                       platform::MessageStyle::Ok, std::nullopt);
    }
    handling_ = false;
    if (waiting_.empty()) return;
    // One queued drop is released per finished handler. With B and C waiting when A ends, B is
    // posted here, and the end of B's own guarded run posts C.
    TakenDrop next = std::move(waiting_.front());
    waiting_.pop_front();
    // Posted instead of called, so handlers do not nest on the stack; going through dispatchDrop
    // checks handling_ again, in case another handler has started by then.
    QMetaObject::invokeMethod(
        this, [this, next = std::move(next)] { dispatchDrop(next.target, next.items); },
        Qt::QueuedConnection);
}

void Form1::runDrop(DropTarget target, const std::vector<std::string>& items) {
    if (target == DropTarget::Soku) {
        sokuDrop(items, fileSystem_, ui_, runner_);
    } else if (target == DropTarget::Start) {
        app::openAtStart(items, fileSystem_, ui_, runner_);
    } else {
        dropDispatch(items, fileSystem_, ui_, runner_);
    }
}

void Form1::ForB_Click() {
    // The app:: prefix is needed because the member of the same name hides the free function. The
    // caption set below is what the next press reads as its state.
    const ForBLook look = app::ForB_Click(ForB_->text().toStdString(), windowManager_, this);
    ForB_->setText(QString::fromStdString(look.caption));
    ForB_->setFaceColor(fromBgr(look.color));
}

}  // namespace app
