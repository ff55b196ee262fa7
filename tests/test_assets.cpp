// SPDX-License-Identifier: MIT
// The pictures carried in the program: what the windows and the desktop are given.
#include "about/frmabout.h"
#include "support/main_window_fixture.h"
#include "ui/widgets/pictures.h"

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <cstdlib>

using namespace Qt::StringLiterals;

// Qt Test runs these slots in the order they are declared, so the map check must stay at the top.
// A slot ending in _data fills the table for the slot of the same name without that ending, which
// then runs once per row.
class TestAssets : public QObject
{
    Q_OBJECT
private slots:
    // First, while this process has decoded no image file.
    void picturesNeedNoImageDecoder();
    void embeddedPixelsAreTheAssets_data();
    void embeddedPixelsAreTheAssets();
    void marks_data();
    void marks();
    void cigaretteLiesWhereDrawn_data();
    void cigaretteLiesWhereDrawn();
    void windowIcon();
    void highDpiMarks_data();
    void highDpiMarks();
    void desktopIconSmokeIsSmooth_data();
    void desktopIconSmokeIsSmooth();
};

// The proof is read from the process's own memory map. Qt keeps its image-format plugins in a
// directory named imageformats, so a loaded one shows up by its path. Adding a GIF or PNG load
// before the map is read would make this fail for the wrong reason.
void TestAssets::picturesNeedNoImageDecoder()
{
#ifndef SORAVEL_HAVE_PROC_MAPS
    QSKIP("reads the process's mapped libraries from /proc");
#else
    // Qt's menu bar decodes an icon of its own style, so the main window is left out here.
    {
        frmAbout about;
        about.show();
        QLabel box;
        ui::showPicture(&box, ui::Picture::SmokingMark);
        QVERIFY(!box.pixmap().isNull());
        ui::showPicture(&box, ui::Picture::NoSmokingMark);
        QVERIFY(!box.pixmap().isNull());
        // Asking for a pixmap makes the icon deliver its pixels. Both scales are asked for,
        // because either could be the one that falls back on a decoder.
        QVERIFY(!ui::programIcon(1).pixmap(32, 32).isNull());
        QVERIFY(!ui::programIcon(2).pixmap(64, 64).isNull());
        // Lets the shown window's pending events, painting among them, run before the map is read.
        QApplication::processEvents();
    }
    QFile maps(u"/proc/self/maps"_s);
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    QVERIFY2(!mapped.contains("imageformats"), "an image-format plugin was loaded");
#endif
}

void TestAssets::embeddedPixelsAreTheAssets_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("asset");
    QTest::newRow("smoking") << u"喫煙マーク"_s << u":/assets/smoking.gif"_s;
    QTest::newRow("no smoking") << u"禁煙マーク"_s << u":/assets/no_smoking.gif"_s;
}

// Compares two routes to the same picture: the pixels the window shows and those Qt decodes from
// the asset. An asset changed without its embedded copy fails here.
void TestAssets::embeddedPixelsAreTheAssets()
{
    QFETCH(QString, shown);
    QFETCH(QString, asset);
    Form1 main;
    const QPixmap pixmap = control<QLabel>(main, shown)->pixmap();
    // The GIF is the drawing at ratio 1. On a scaled screen the label could hold a larger one, and
    // the comparison below would mean nothing.
    QCOMPARE(pixmap.devicePixelRatio(), 1.0);
    // Premultiplied, so that transparent pixels compare equal whatever colour they carry.
    QCOMPARE(pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
             QImage(asset).convertToFormat(QImage::Format_ARGB32_Premultiplied));

    // The program icon does not depend on the row, so it is simply checked again for both.
    QImage icon = ui::programIcon(1).pixmap(32, 32).toImage();
    QCOMPARE(
        icon.convertToFormat(QImage::Format_ARGB32_Premultiplied),
        QImage(u":/assets/soravel.ico"_s).convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

// The palette sizes are powers of two, since a GIF header can state no others.
void TestAssets::marks_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("paletteEntries");
    QTest::newRow("smoking") << u":/assets/smoking.gif"_s << 44 << 64;
    QTest::newRow("no smoking") << u":/assets/no_smoking.gif"_s << 44 << 128;
}

// Reads the header from the raw bytes first, then decodes the same bytes and samples single
// pixels, so a failure tells a wrong file format from a wrong drawing.
void TestAssets::marks()
{
    QFETCH(QString, path);
    QFETCH(int, size);
    QFETCH(int, paletteEntries);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The 89a form of GIF is the one that can mark a colour as transparent, which the alpha checks
    // below need.
    QVERIFY(bytes.startsWith("GIF89a"));
    // Global colour table flag and its size, 2^(n+1) entries.
    const auto packed = quint8(bytes[10]);
    QVERIFY(packed & 0x80);
    // With n = 5 this gives 2 << 5 = 64 entries, and with n = 6 it gives 128.
    QCOMPARE(2 << (packed & 0x07), paletteEntries);

    const QImage image = QImage::fromData(bytes, "GIF");
    QCOMPARE(image.size(), QSize(size, size));
    QVERIFY(image.hasAlphaChannel());
    // White is transparent: the corners outside the ring and the middle of the ring.
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(size - 1, size - 1)), 0);
    // Multiplying before dividing keeps the integers exact: at size 44 this is pixel (12, 32).
    QCOMPARE(qAlpha(image.pixel(size * 12 / 44, size * 32 / 44)), 0);
    // The ring's outer edge touches every side.
    QVERIFY(qAlpha(image.pixel(size / 2, 0)) > 0);
    QVERIFY(qAlpha(image.pixel(0, size / 2)) > 0);
    QVERIFY(qAlpha(image.pixel(size / 2, size - 1)) > 0);
    QVERIFY(qAlpha(image.pixel(size - 1, size / 2)) > 0);
}

void TestAssets::cigaretteLiesWhereDrawn_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("top");
    QTest::addColumn<QRgb>("ring");
    QTest::newRow("smoking") << u":/assets/smoking.gif"_s << 23 << qRgb(0, 0, 0);
    QTest::newRow("no smoking, a pixel lower")
        << u":/assets/no_smoking.gif"_s << 24 << qRgb(0xff, 0x00, 0x33);
}

// Positions are counted from the cigarette's top row, so one set of checks serves both pictures.
// For the smoking mark, top 23 puts the paper's outline at rows 23 and 26, with row 22 clear above
// it.
void TestAssets::cigaretteLiesWhereDrawn()
{
    QFETCH(QString, path);
    QFETCH(int, top);
    QFETCH(QRgb, ring);
    const QImage image(path);
    QCOMPARE(image.pixel(6, top) & 0xffffff, 0u);
    QCOMPARE(image.pixel(12, top + 3) & 0xffffff, 0u);
    QCOMPARE(qAlpha(image.pixel(12, top - 1)), 0);
    QCOMPARE(qAlpha(image.pixel(34, top)), 0); // the gap before the tip
    QCOMPARE(image.pixel(35, top + 1) & 0xffffff, 0xfeaaabu);
    QCOMPARE(image.pixel(36, top + 1) & 0xffffff, 0xfe5354u);
    // qRgb sets the alpha byte to 255, so both sides are masked to compare colour alone.
    QCOMPARE(image.pixel(22, 1) & 0xffffff, ring & 0xffffff);
}

// Checks the ICO directory by byte position before decoding. The header takes six bytes, with the
// image count at byte 4, and the first image's entry starts at byte 6.
void TestAssets::windowIcon()
{
    QFile file(u":/assets/soravel.ico"_s);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // One image, 32 x 32, 24 bits per pixel.
    QCOMPARE(quint8(bytes[4]), quint8(1));
    QCOMPARE(quint8(bytes[6]), quint8(32));
    QCOMPARE(quint8(bytes[7]), quint8(32));
    QCOMPARE(quint8(bytes[12]), quint8(24));
    const QImage image = QImage::fromData(bytes, "ICO");
    QCOMPARE(image.size(), QSize(32, 32));
    // Forcing the alpha bits on makes this a test of colour alone; the next check covers opacity.
    QCOMPARE(image.pixel(0, 0) | 0xff000000, qRgb(0xfe, 0xfe, 0xfe));
    QCOMPARE(qAlpha(image.pixel(0, 0)), 255);
    QCOMPARE(image.pixel(16, 1) & 0xffffff, 0xfe0032u);
    QCOMPARE(image.pixel(16, 8) & 0xffffff, 0xf3f3f4u);
    QCOMPARE(image.pixel(16, 16) & 0xffffff, 0xfd3333u);
}

void TestAssets::highDpiMarks_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("design");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QRgb>("ring");
    QTest::newRow("smoking at 1.5")
        << u":/assets/smoking@1.5x.png"_s << u":/assets/smoking.gif"_s << 1.5 << qRgb(0, 0, 0);
    QTest::newRow("smoking at 2") << u":/assets/smoking@2x.png"_s << u":/assets/smoking.gif"_s
                                  << 2.0 << qRgb(0, 0, 0);
    QTest::newRow("no smoking at 1.5")
        << u":/assets/no_smoking@1.5x.png"_s << u":/assets/no_smoking.gif"_s << 1.5
        << qRgb(0xff, 0x00, 0x33);
    QTest::newRow("no smoking at 2")
        << u":/assets/no_smoking@2x.png"_s << u":/assets/no_smoking.gif"_s << 2.0
        << qRgb(0xff, 0x00, 0x33);
}

// Checks a larger drawing in three ways: fixed points, soft edges, and its shape against the
// 44-pixel design. The sizes that follow from the scales are 66 and 88.
void TestAssets::highDpiMarks()
{
    QFETCH(QString, path);
    QFETCH(QString, design);
    QFETCH(qreal, scale);
    QFETCH(QRgb, ring);
    const QImage image = QImage(path).convertToFormat(QImage::Format_ARGB32);
    const int size = qRound(44 * scale);
    QCOMPARE(image.size(), QSize(size, size));
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    // Here the whole value counts, alpha included, so the ring must be opaque at this point: (33,
    // 3) at 1.5 and (44, 4) at 2.
    QCOMPARE(image.pixel(qRound(22 * scale), qRound(2 * scale)), ring);

    // The edges blend by alpha: the ring alone has a few hundred partly covered pixels.
    int partial = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            partial += qAlpha(image.pixel(x, y)) > 0 && qAlpha(image.pixel(x, y)) < 255;
    QVERIFY2(partial > 150, qPrintable(u"%1 partly transparent pixels"_s.arg(partial)));

    // Shrunk to the design's 44 pixels, it covers what the 44-pixel drawing covers.
    const QImage shrunk = image.scaled(44, 44, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage small(design);
    // Pixels covered in both pictures against pixels covered in at least one. A shifted or resized
    // shape lowers the first and raises the second.
    int both = 0;
    int either = 0;
    for (int y = 0; y < 44; ++y) {
        for (int x = 0; x < 44; ++x) {
            // Shrinking leaves soft edges, so a pixel counts as covered from about half alpha on.
            const bool large = qAlpha(shrunk.pixel(x, y)) >= 128;
            const bool drawn = qAlpha(small.pixel(x, y)) > 0 &&
                               qGray(small.pixel(x, y)) < 224; // the faintest greys aside
            both += large && drawn;
            either += large || drawn;
        }
    }
    // The cast comes before the division, which would otherwise give 0 for anything short of a
    // full match. 450 of 500 gives 0.9 and passes; 400 of 500 gives 0.8 and fails. Two blank
    // pictures give 0/0, which fails as well.
    const double overlap = double(both) / either;
    QVERIFY2(overlap > 0.8, qPrintable(u"shapes overlap %1"_s.arg(overlap)));
}

void TestAssets::desktopIconSmokeIsSmooth_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("size");
    QTest::newRow("64") << u":/assets/icons/soravel-64.png"_s << 64;
    QTest::newRow("128") << u":/assets/icons/soravel-128.png"_s << 128;
    QTest::newRow("256") << u":/assets/icons/soravel-256.png"_s << 256;
}

void TestAssets::desktopIconSmokeIsSmooth()
{
    QFETCH(QString, path);
    QFETCH(int, size);
    const QImage image = QImage(path).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(size, size));
    // Where the smoke rises: strands scaled up from the 44-pixel steps are stacks of blocks
    // whose tops and bottoms are level edges, ground directly above ink; smooth strands
    // rise as curves, with hardly a level edge except where they end.
    const auto toIcon = [size](double v) { return int((16 + (v - 22) * 32 / 44) * size / 32); };
    int ink = 0;
    int levelEdges = 0;
    // The window is given in the 44-pixel design's coordinates and mapped about its centre, 22 to
    // 16 on a 32-pixel grid. For the 64-pixel icon it becomes rows 8 to 28 and columns 29 to 55.
    for (int y = toIcon(6); y < toIcon(20); ++y) {
        for (int x = toIcon(20); x < toIcon(39); ++x) {
            const int here = qGray(image.pixel(x, y));
            const int below = qGray(image.pixel(x, y + 1));
            ink += here < 64;
            // A hard step from 250 to 10 differs by 240 and counts. A blended one, 250 to 120 to
            // 10, differs by 130 and 110 and does not.
            levelEdges += std::abs(here - below) > 160;
        }
    }
    // At size 64 at least 33 dark pixels are needed, so the ratio below rests on strands that are
    // really there.
    QVERIFY2(ink > size / 2, qPrintable(u"%1 ink pixels"_s.arg(ink)));
    // Fewer than one level edge for every 40 ink pixels: with 400 of ink, 9 edges pass and 10
    // fail.
    QVERIFY2(levelEdges * 40 < ink,
             qPrintable(u"%1 level edges, %2 ink pixels"_s.arg(levelEdges).arg(ink)));
}

// The tests build widgets and pixmaps, so they need the full application object that this macro
// creates.
QTEST_MAIN(TestAssets)
#include "test_assets.moc"
