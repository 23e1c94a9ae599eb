// test_form1_looks.cpp - the window as it opens: places, colours painted,
// fonts, tooltips, focus order and the pictures it shows.
#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QIcon>
#include <QImage>
#include <QMap>
#include <QToolTip>
#include <set>

#include "form1_fixture.h"

namespace {

// The window's background, which the tests below also expect wherever something lets the window
// show through: around Label1's text, just under Line1 and in the clear part of soku's picture.
const QColor kLightCyan(128, 255, 255);

TEST_F(Form1Test, WindowHasItsCaptionAndFixedClientArea) {
    EXPECT_EQ(form->windowTitle(), QStringLiteral("KUV_高速冷凍解凍"));
    EXPECT_EQ(form->size(), QSize(313, 247));
    // Equal minimum and maximum sizes are what fix the window; the size check above would also
    // pass for a resizable one.
    EXPECT_EQ(form->minimumSize(), QSize(313, 247));
    EXPECT_EQ(form->maximumSize(), QSize(313, 247));
    EXPECT_FALSE(form->windowIcon().isNull());
}

// The version comes from the build (project(VERSION)); this is what it must say.
TEST_F(Form1Test, ApplicationHasItsNameAndVersion) {
    EXPECT_EQ(QApplication::applicationName(), QStringLiteral("TolvekLZH"));
    EXPECT_EQ(QApplication::applicationVersion(), QStringLiteral("1.00"));
}

// Each place is x, y, width, height. Line1 lies inside Label1's rectangle: Label1 covers rows 16
// to 48 and Line1 rows 47 and 48, which the colour test relies on.
TEST_F(Form1Test, ControlsSitAtTheirPlaces) {
    const struct {
        QWidget* control;
        QRect place;
    } places[] = {
        {ForB, {232, 24, 41, 17}},           {KUV, {144, 80, 129, 65}},
        {FolderButton, {144, 160, 129, 65}}, {soku, {32, 104, 60, 100}},
        {Label1, {16, 16, 161, 33}},         {Line1, {16, 47, 160, 2}},
    };
    for (const auto& p : places)
        EXPECT_EQ(p.control->geometry(), p.place) << p.control->objectName().toStdString();
}

TEST_F(Form1Test, ColoursArePaintedExactly) {
    EXPECT_EQ(pixel({5, 240}), kLightCyan);  // the window
    EXPECT_EQ(pixel(ForB->geometry().topLeft() + QPoint(3, 3)), QColor(0, 255, 0));
    // Column 2 is just left of the picture, which starts at column 3, so this samples the button's
    // face at about half its height.
    EXPECT_EQ(pixel(KUV->geometry().topLeft() + QPoint(2, 32)), QColor(255, 192, 255));
    // This face is compared with the application's palette rather than a fixed colour, so it
    // follows the style in use.
    EXPECT_EQ(pixel(FolderButton->geometry().topLeft() + QPoint(2, 32)),
              QApplication::palette().color(QPalette::Button));
    EXPECT_EQ(pixel({20, 47}), QColor(128, 128, 128));  // Line1, through Label1
    EXPECT_EQ(pixel({20, 48}), QColor(128, 128, 128));
    // Row 49 is the first below both Line1 and Label1, so the line must be exactly two pixels
    // thick.
    EXPECT_EQ(pixel({20, 49}), kLightCyan);
    EXPECT_EQ(Label1->palette().color(QPalette::WindowText), QColor(0, 0, 255));
}

// Counts every pixel in the label's area: the window's colour must be the most frequent, which it
// could not be if the label filled its own background.
TEST_F(Form1Test, TitleLabelPaintsNoBackground) {
    const QImage image = form->grab(Label1->geometry()).toImage();
    QMap<QRgb, int> count;
    bool blue = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            ++count[image.pixel(x, y)];
            // One pure blue pixel is enough, as smoothed glyph edges blend into other colours.
            blue = blue || image.pixelColor(x, y) == QColor(0, 0, 255);
        }
    // Dereferencing a QMap iterator gives the value, so max_element compares the counts and key()
    // then returns the colour that has the highest.
    EXPECT_EQ(std::max_element(count.begin(), count.end()).key(), kLightCyan.rgb());
    EXPECT_TRUE(blue) << "the title's text is drawn in blue";
}

TEST_F(Form1Test, InstantPictureShowsTheWindowThroughItsClearColour) {
    const QPoint origin = soku->geometry().topLeft();
    // The bottom left pixel of the 60x100 picture, (32, 203) in the window.
    EXPECT_EQ(pixel(origin + QPoint(0, 99)), kLightCyan);        // outside the starburst
    EXPECT_EQ(pixel(origin + QPoint(31, 11)), QColor(0, 0, 0));  // the black oval
}

TEST_F(Form1Test, FontsAreTheJapaneseGothicFace) {
    const struct {
        QWidget* control;
        qreal points;
        bool bold;
    } fonts[] = {{ForB, 9.75, false}, {KUV, 12, true}, {FolderButton, 12, false}};
    for (const auto& f : fonts) {
        const std::string name = f.control->objectName().toStdString();
        // QFontInfo gives the family actually found, while the font itself only repeats the one
        // requested, so a missing font fails here instead of being silently substituted.
        EXPECT_EQ(QFontInfo(f.control->font()).family(), QStringLiteral("IPAPGothic")) << name;
        EXPECT_EQ(f.control->font().pointSizeF(), f.points) << name;
        EXPECT_EQ(f.control->font().bold(), f.bold) << name;
    }
    const QFont title = Label1->font();
    EXPECT_EQ(QFontInfo(title).family(), QStringLiteral("IPAPGothic"));
    EXPECT_TRUE(title.bold());
    // The title's size may lie anywhere from 18 to 20.25 points, provided the text still fits
    // Label1's 161 pixels.
    EXPECT_LE(title.pointSizeF(), 20.25);
    EXPECT_GE(title.pointSizeF(), 18.0);
    EXPECT_LE(QFontMetrics(title).horizontalAdvance(Label1->text()), Label1->width())
        << "the title is not clipped";
    EXPECT_EQ(Label1->text(), QStringLiteral("Tolvek！　LZH"));
    EXPECT_EQ(ForB->text(), QStringLiteral("前に"));
    EXPECT_TRUE(KUV->text().isEmpty());
    EXPECT_TRUE(FolderButton->text().isEmpty());
}

TEST_F(Form1Test, TooltipsAreShownExactly) {
    const struct {
        QWidget* control;
        QString tip;
    } tips[] = {
        {KUV, QStringLiteral("標準操作 / 複数ファイル可 ")},
        {FolderButton, QStringLiteral("フォルダー構造を保ったまま圧縮")},
        {soku, QStringLiteral("Drag and Drop で説明無しにEXE圧縮")},
    };
    for (const auto& t : tips) {
        const QPoint centre = t.control->rect().center();
        // Sending the help event directly shows the tip without a mouse resting on the control.
        QHelpEvent help(QEvent::ToolTip, centre, t.control->mapToGlobal(centre));
        QApplication::sendEvent(t.control, &help);
        ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }));
        EXPECT_EQ(QToolTip::text(), t.tip);
        QToolTip::hideText();
        // hideText may take effect after a delay; without this wait the next control's visibility
        // check could be met by the old tip.
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
    }
    EXPECT_TRUE(KUV->toolTip().endsWith(u' '));
    EXPECT_TRUE(ForB->toolTip().isEmpty());
    EXPECT_TRUE(Label1->toolTip().isEmpty());
}

TEST_F(Form1Test, FocusStartsOnFolderButtonAndTabsThroughKuvAndForB) {
    // focusWidget() is null while no window of the application is active, so activation has to
    // come first.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_EQ(QApplication::focusWidget(), FolderButton);
    // Each Tab goes to whichever widget holds the focus by then; the third step proves that the
    // order wraps round to FolderButton.
    for (QWidget* next : {static_cast<QWidget*>(KUV), static_cast<QWidget*>(ForB),
                          static_cast<QWidget*>(FolderButton)}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next);
    }
    for (QWidget* none :
         {static_cast<QWidget*>(soku), static_cast<QWidget*>(Label1), static_cast<QWidget*>(Line1)})
        EXPECT_EQ(none->focusPolicy(), Qt::NoFocus);
}

TEST_F(Form1Test, PictureButtonsShowTheSamePictureWhenPressed) {
    for (app::FaceButton* button : {KUV, FolderButton}) {
        // The picture lies at (3, 1); its border rows are left out, where the
        // focus frame is drawn in both states.
        const QRect picture(6, 6, 117, 53);
        // The 123x62 picture covers columns 3 to 125 and rows 1 to 62 of the button; the rectangle
        // takes columns 6 to 122 and rows 6 to 58, well inside it.
        const QImage up = button->grab(picture).toImage();
        // setDown changes only the look and emits no click, so no operation is started.
        button->setDown(true);
        // A pressed button draws its picture one pixel right and down, so the grabbed area moves
        // with it; unshifted, the two images would differ.
        const QImage down = button->grab(picture.translated(1, 1)).toImage();
        button->setDown(false);
        EXPECT_EQ(up, down) << button->objectName().toStdString();
        EXPECT_EQ(button->iconSize(), QSize(123, 62));
    }
}

// The bytes of a compiled-in picture.
QByteArray resource(const char* name) {
    QFile file(QStringLiteral(":/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    // After a failed open this returns no bytes, which is why callers assert the size before
    // indexing.
    return file.readAll();
}

// The values include alpha, so a clear pixel counts apart from an opaque one of the same red,
// green and blue.
int coloursUsed(const QImage& image) {
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
    return int(colours.size());
}

TEST(Pictures, AreGif89aWithTheirSizesTablesAndColours) {
    const struct {
        const char* name;
        QSize size;
        int tableEntries;
        int coloursUsed;
        bool transparent;
    } pictures[] = {
        {"kuv.gif", {123, 62}, 256, 7, false},
        {"folder.gif", {123, 62}, 256, 11, false},
        {"soku.gif", {60, 100}, 16, 8, true},
    };
    for (const auto& p : pictures) {
        const QByteArray bytes = resource(p.name);
        // The signature takes 6 bytes and the screen descriptor 7; the flags read below are at
        // byte 10.
        ASSERT_GE(bytes.size(), 13) << p.name;
        EXPECT_EQ(bytes.left(6), QByteArray("GIF89a")) << p.name;
        const auto flags = static_cast<unsigned char>(bytes[10]);
        ASSERT_TRUE(flags & 0x80) << p.name << " has a global colour table";
        // The low three bits n stand for 2^(n+1) entries: 7 gives 2 << 7 = 256 and 3 gives 2 << 3
        // = 16.
        EXPECT_EQ(2 << (flags & 0x07), p.tableEntries) << p.name;
        const QImage image = QImage::fromData(bytes);
        EXPECT_EQ(image.size(), p.size) << p.name;
        EXPECT_EQ(image.hasAlphaChannel(), p.transparent) << p.name;
        EXPECT_EQ(coloursUsed(image), p.coloursUsed) << p.name;
    }
}

TEST(Pictures, IconIsOne32x32FourBitImageWithClearCorners) {
    const QByteArray ico = resource("form1.ico");
    // The file header, one directory entry and the bitmap header, 62 bytes in all, cover every
    // offset read below.
    ASSERT_GE(ico.size(), 6 + 16 + 40);
    const auto byte = [&ico](int i) { return static_cast<unsigned char>(ico[i]); };
    EXPECT_EQ(byte(4), 1);            // one image
    EXPECT_EQ(byte(6), 32);           // width
    EXPECT_EQ(byte(7), 32);           // height
    EXPECT_EQ(byte(8), 16);           // colours
    // The bit count is 14 bytes into the bitmap header, which is expected right after the single
    // directory entry, hence byte 36.
    EXPECT_EQ(byte(6 + 16 + 14), 4);  // bits per pixel in its bitmap header
    const QImage icon = QImage::fromData(ico).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(icon.size(), QSize(32, 32));
    for (QPoint corner : {QPoint(0, 0), QPoint(31, 0), QPoint(0, 31), QPoint(31, 31)})
        EXPECT_EQ(qAlpha(icon.pixel(corner)), 0);
    const std::set<QRgb> allowed = {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(255, 255, 0),
                                    qRgb(255, 255, 255)};
    std::set<QRgb> used;
    // Clear pixels are skipped and the others forced opaque, so that they compare equal to qRgb
    // values, whose alpha is 255.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (qAlpha(icon.pixel(x, y)) != 0) used.insert(icon.pixel(x, y) | 0xFF000000u);
    // Equality works both ways: no other colour may appear, and each of the four must be used.
    EXPECT_EQ(used, allowed);
}

}  // namespace
