// drag_source.cpp - another program dragging files, for the real-drop test: a
// window at (600, 100) that starts a drag of the files on its command line when
// pressed, and ends as soon as the drag is over, as a file manager's helper or
// a script may: the drop's data can then no longer be fetched from it.
//
// It says on stdout, one line each, what the test must wait for rather than
// guess with sleeps: "ready" once its window is on the screen, "dragging" when
// the press started the drag, "accepted" when a drop target took the drag
// (the target has then read the paths), and "ended" when the drag is over.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>
#include <QWindow>
#include <cstdio>

namespace {

void say(const char* what) {
    std::printf("%s\n", what);
    std::fflush(stdout);
}

class DragSource final : public QWidget {
  public:
    explicit DragSource(QList<QUrl> urls) : urls_(std::move(urls)) {
        setWindowTitle(QStringLiteral("drag-source"));
        setGeometry(600, 100, 100, 100);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        // Painted only once the window is mapped and exposed: a press there reaches it.
        if (!readySaid_ && windowHandle() && windowHandle()->isExposed()) {
            readySaid_ = true;
            say("ready");
        }
    }

    void mousePressEvent(QMouseEvent*) override {
        auto* mimeData = new QMimeData;
        mimeData->setUrls(urls_);
        auto* drag = new QDrag(this);
        drag->setMimeData(mimeData);
        QObject::connect(drag, &QDrag::actionChanged, [](Qt::DropAction action) {
            if (action == Qt::CopyAction) say("accepted");
        });
        say("dragging");
        drag->exec(Qt::CopyAction);
        say("ended");
        QApplication::quit();  // the drop is sent; nothing stays to answer for it
    }

  private:
    QList<QUrl> urls_;
    bool readySaid_ = false;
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
