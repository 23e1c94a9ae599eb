// soku_target.h - the instant target: the starburst picture that takes drops
// (routed by the window) and, once it has the focus, Enter or Space.
//
// It stays out of the Tab order (FolderButton, KUV, ForB): the window moves the
// focus onto it with the Left arrow from either picture button and back with
// the Right arrow. It paints its picture's drawing for the screen's device
// pixel ratio, and the focus frame of the picture buttons while focused.
#pragma once

#include <QIcon>
#include <QLabel>

namespace app {

class SokuTarget : public QLabel {
    Q_OBJECT

  public:
    explicit SokuTarget(QWidget* parent = nullptr);

    // picture: every drawing (app/artwork.h); size: where it is laid out.
    void setPicture(const QIcon& picture, QSize size);

    // What Enter, Space and the accessible press action do.
    void activate() { emit activated(); }

  signals:
    void activated();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    QIcon picture_;
    QSize size_;
};

}  // namespace app
