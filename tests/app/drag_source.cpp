// drag_source.cpp - another program dragging files, for the real-drop test: a
// window at (600, 100) that starts a drag of the files on its command line when
// pressed, and ends as soon as the drag is over, as a file manager's helper or
// a script may: the drop's data can then no longer be fetched from it.
// Prints "dragging" once it has taken the press: a process still starting
// may take it after the button is up, and its drag would end at once.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>
#include <cstdio>

namespace {

class DragSource final : public QWidget {
  public:
    explicit DragSource(QList<QUrl> urls) : urls_(std::move(urls)) {
        setWindowTitle(QStringLiteral("drag-source"));
        setGeometry(600, 100, 100, 100);
    }

  protected:
    void mousePressEvent(QMouseEvent*) override {
        auto* mimeData = new QMimeData;
        mimeData->setUrls(urls_);
        auto* drag = new QDrag(this);
        drag->setMimeData(mimeData);
        std::fputs("dragging\n", stdout);
        std::fflush(stdout);
        drag->exec(Qt::CopyAction);
        QApplication::quit();  // the drop is sent; nothing stays to answer for it
    }

  private:
    QList<QUrl> urls_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QList<QUrl> urls;
    for (int i = 1; i < argc; ++i) urls << QUrl::fromLocalFile(QString::fromLocal8Bit(argv[i]));
    DragSource source(urls);
    source.show();
    return application.exec();
}
