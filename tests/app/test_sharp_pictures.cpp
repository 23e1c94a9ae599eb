// test_sharp_pictures.cpp - the window on a screen of higher density: run with
// QT_SCALE_FACTOR at 1.5, 2 and 3 (see CMakeLists.txt), where each picture must
// show the drawing made for that ratio, device pixel for device pixel, and not
// the plain drawing with its pixels doubled. Also what each drawing is.
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <cmath>
#include <optional>
#include <set>

#include "form1_fixture.h"

namespace {

QString suffixFor(qreal ratio) {
    if (ratio == 1) return {};
    return QStringLiteral("@%1x").arg(ratio);
}

QImage drawing(const char* name, qreal ratio) {
    return QImage(QStringLiteral(":/") + QString::fromLatin1(name) + suffixFor(ratio) +
                  QStringLiteral(".gif"))
        .convertToFormat(QImage::Format_RGB32);
}

// Where in image the whole of picture lies pixel for pixel, looked for within
// two pixels of near.
std::optional<QPoint> foundAt(const QImage& image, const QImage& picture, QPoint near) {
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const QPoint at = near + QPoint(dx, dy);
            if (at.x() < 0 || at.y() < 0 || at.x() + picture.width() > image.width() ||
                at.y() + picture.height() > image.height())
                continue;
            if (image.copy(QRect(at, picture.size())) == picture) return at;
        }
    return std::nullopt;
}

TEST_F(Form1Test, EachPictureShowsItsDrawingForTheScreensRatio) {
    const qreal ratio = form->devicePixelRatioF();
    ASSERT_EQ(ratio, qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble())
        << "the test runs at the ratio it is given";
    FolderButton->clearFocus();  // its focus frame lies over the picture's edge
    const QImage window = form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const struct {
        const char* name;
        QPoint logical;  // the picture's top-left corner in the window
    } pictures[] = {
        {"kuv", KUV->geometry().topLeft() + QPoint(3, 1)},
        {"folder", FolderButton->geometry().topLeft() + QPoint(3, 1)},
        {"soku", soku->geometry().topLeft()},
    };
    for (const auto& p : pictures) {
        const QImage own = drawing(p.name, ratio);
        ASSERT_FALSE(own.isNull()) << p.name << " has no drawing for " << ratio;
        const QPoint near(qRound(p.logical.x() * ratio), qRound(p.logical.y() * ratio));
        EXPECT_TRUE(foundAt(window, own, near)) << p.name << " at " << ratio;
        if (ratio != 1) {
            const QImage plain = drawing(p.name, 1).scaled(own.size());
            EXPECT_NE(own, plain) << p.name << ": the drawing for " << ratio
                                  << " is the plain one enlarged";
        }
    }
}

// Every drawing is what its plain one is: GIF89a with the same colour table,
// colours and transparency, at the plain size times the ratio.
TEST(Pictures, EveryRatioHasADrawingLikeThePlainOne) {
    const char* const names[] = {"kuv", "folder", "soku"};
    for (const char* name : names) {
        const QImage plain(QStringLiteral(":/") + QString::fromLatin1(name) +
                           QStringLiteral(".gif"));
        for (qreal ratio : {1.5, 2.0, 3.0}) {
            const QString path = QStringLiteral(":/") + QString::fromLatin1(name) +
                                 suffixFor(ratio) + QStringLiteral(".gif");
            SCOPED_TRACE(path.toStdString());
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            EXPECT_EQ(bytes.left(6), QByteArray("GIF89a"));
            const QImage image = QImage::fromData(bytes);
            EXPECT_EQ(image.size(), QSize(int(std::lround(plain.width() * ratio)),
                                          int(std::lround(plain.height() * ratio))));
            EXPECT_EQ(image.hasAlphaChannel(), plain.hasAlphaChannel());
            std::set<QRgb> own, plains;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) own.insert(image.pixel(x, y));
            for (int y = 0; y < plain.height(); ++y)
                for (int x = 0; x < plain.width(); ++x) plains.insert(plain.pixel(x, y));
            EXPECT_EQ(own, plains) << "the same colours as the plain drawing";
        }
    }
}

}  // namespace
