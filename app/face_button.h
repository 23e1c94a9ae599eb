// face_button.h - a push button painted in a colour of its own, with a picture.
//
// The Windows-classic graphical button: the face in its back colour, the picture
// (if any) and the caption (if any) centred on it, a raised frame, a sunken one
// while pressed. The picture is the same in both states; its icon may hold a
// drawing for each device pixel ratio (app/artwork.h), and the one for the
// screen's is painted. With a picture the focus frame is app/focus_frame.h's.
// Style sheets and the palette cannot give an exact face colour under Fusion,
// hence the own painting.
#pragma once

#include <QColor>
#include <QPushButton>

namespace app {

class FaceButton : public QPushButton {
    Q_OBJECT

  public:
    explicit FaceButton(QWidget* parent = nullptr);

    QColor faceColor() const { return face_; }
    void setFaceColor(const QColor& face);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor face_;
};

}  // namespace app
