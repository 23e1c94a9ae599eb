// Form1.h - the system's only window: two picture buttons, the instant target,
// the always-on-top toggle and the title, on light cyan.
//
// The window only routes: presses and drops go to the Qt-free handlers in
// app/core/, which decide the operation and hand it to the OperationRunner. A
// drop is accepted at once, as a copy, and dispatched from the event loop right
// after, so the drag source is released before the operation's modal boxes open.
// A drop whose turn comes while an operation waits (in a box, or for the
// archiver) waits for that operation to end.
//
// The dragged paths are read while the drag is over the window and again at the
// drop: a source that exits as soon as it has dropped can no longer hand over
// its data, and the list read while it was alive is the one it dropped.
#pragma once

#include <QPointer>
#include <QWidget>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/core/exe_kind.h"
#include "app/core/operation_request.h"
#include "platform/file_system.h"
#include "platform/user_interface.h"
#include "platform/window_manager.h"

class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QContextMenuEvent;
class QDropEvent;
class QFrame;
class QKeyEvent;
class QLabel;
class QMenu;

namespace app {

class FaceButton;
class SokuTarget;

class Form1 : public QWidget {
    Q_OBJECT

  public:
    // Every reference must outlive the window.
    Form1(OperationRunner& runner, platform::FileSystem& fileSystem, platform::UserInterface& ui,
          platform::WindowManager& windowManager, QWidget* parent = nullptr);

    // Handles paths exactly as a drop of the same list on the window, from the
    // event loop. An empty list does nothing.
    void openAsDropped(std::vector<std::string> items);

    // The files the program was started with (start_dispatch.h: archives by
    // their content, the rest as a drop), once the window is on the screen where
    // the window system put it: the boxes they open are placed over the window,
    // which before that still stands at the screen's corner. Call after show().
    void openAtStart(std::vector<std::string> items);

    // The choice of executable that the window's right-click menu shows and
    // changes (self-extracting executables for Linux or for Windows); it must
    // outlive the window. Without one, the window has no such menu.
    void setExeKindChoice(ExeKindChoice* choice) { exeKind_ = choice; }

  protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    // Where a list of paths came in: the shared drop dispatch, the starburst, or
    // the program's start.
    enum class DropTarget { Dispatch, Soku, Start };

    void buildControls();
    bool overForB(const QPointF& position) const;
    void acceptDrag(QDragMoveEvent* event);
    bool arrowKey(QObject* watched, QKeyEvent* event);
    void receiveDrop(DropTarget target, QDropEvent* event);
    // Runs one handler; anything it throws ends that handler with a message
    // instead of ending the program from inside Qt's event loop.
    void guarded(const std::function<void()>& handler);
    void runDrop(DropTarget target, const std::vector<std::string>& items);
    // Runs a taken drop now, or after the handler under way when there is one.
    void dispatchDrop(DropTarget target, std::vector<std::string> items);
    void runStartFiles();
    void ForB_Click();

    OperationRunner& runner_;
    platform::FileSystem& fileSystem_;
    platform::UserInterface& ui_;
    platform::WindowManager& windowManager_;

    struct TakenDrop {
        DropTarget target;
        std::vector<std::string> items;
    };
    std::vector<std::string> dragged_;  // the paths of the drag now over the window
    // A handler is under way: its boxes and archiver calls wait in event loops.
    bool handling_ = false;
    std::deque<TakenDrop> waiting_;        // drops taken meanwhile, in their order
    std::vector<std::string> startFiles_;  // until the window is exposed

    ExeKindChoice* exeKind_ = nullptr;
    QMenu* exeKindMenu_ = nullptr;

    FaceButton* ForB_ = nullptr;
    FaceButton* KUV_ = nullptr;
    FaceButton* FolderButton_ = nullptr;
    SokuTarget* soku_ = nullptr;
    QPointer<QWidget> cameFrom_;  // the picture button the starburst was reached from
    QFrame* Line1_ = nullptr;
    QLabel* Label1_ = nullptr;
};

}  // namespace app
