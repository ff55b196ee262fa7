// SPDX-License-Identifier: MIT
// The pictures carried in the program: what the windows and the desktop are given.
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QTest>

using namespace Qt::StringLiterals;

class TestAssets : public QObject
{
    Q_OBJECT
private slots:
    void marks_data();
    void marks();
    void cigaretteLiesWhereDrawn_data();
    void cigaretteLiesWhereDrawn();
    void windowIcon();
};

void TestAssets::marks_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("paletteEntries");
    QTest::newRow("smoking") << u":/assets/smoking.gif"_s << 44 << 64;
    QTest::newRow("no smoking") << u":/assets/no_smoking.gif"_s << 44 << 128;
    QTest::newRow("smoking, double size") << u":/assets/smoking@2x.gif"_s << 88 << 64;
    QTest::newRow("no smoking, double size") << u":/assets/no_smoking@2x.gif"_s << 88 << 128;
}

void TestAssets::marks()
{
    QFETCH(QString, path);
    QFETCH(int, size);
    QFETCH(int, paletteEntries);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("GIF89a"));
    // Global colour table flag and its size, 2^(n+1) entries.
    const auto packed = quint8(bytes[10]);
    QVERIFY(packed & 0x80);
    QCOMPARE(2 << (packed & 0x07), paletteEntries);

    const QImage image = QImage::fromData(bytes, "GIF");
    QCOMPARE(image.size(), QSize(size, size));
    QVERIFY(image.hasAlphaChannel());
    // White is transparent: the corners outside the ring and the middle of the ring.
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(size - 1, size - 1)), 0);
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
    QCOMPARE(image.pixel(22, 1) & 0xffffff, ring & 0xffffff);
}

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
    QCOMPARE(image.pixel(0, 0) | 0xff000000, qRgb(0xfe, 0xfe, 0xfe));
    QCOMPARE(qAlpha(image.pixel(0, 0)), 255);
    QCOMPARE(image.pixel(16, 1) & 0xffffff, 0xfe0032u);
    QCOMPARE(image.pixel(16, 8) & 0xffffff, 0xf3f3f4u);
    QCOMPARE(image.pixel(16, 16) & 0xffffff, 0xfd3333u);
}

QTEST_MAIN(TestAssets)
#include "test_assets.moc"
