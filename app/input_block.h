// input_block.h - while an archiver call runs, the user's presses, keys, drops
// and close requests reach no widget but the progress dialog.
//
// An application-wide event filter for as long as the object lives. Blocked
// events are dropped, not deferred: a press made during the call is not handled
// after it. Paints, timers and hover keep flowing, so the window stays drawn.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace app {

class InputBlock final : public QObject {
  public:
    InputBlock();
    ~InputBlock() override;
    InputBlock(const InputBlock&) = delete;
    InputBlock& operator=(const InputBlock&) = delete;

    // The one window, with its children, whose input still gets through.
    void allow(QWidget* window) { allowed_ = window; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPointer<QWidget> allowed_;
};

}  // namespace app
