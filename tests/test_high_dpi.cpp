// SPDX-License-Identifier: MIT
// Runs at QT_SCALE_FACTOR=2 and 1.5: the marks must come from the drawings for that scale.
#include "about/frmabout.h"
#include "support/main_window_fixture.h"
#include "ui/widgets/japanese_ui.h"

#include <QImage>

using namespace Qt::StringLiterals;

// Shows the main window and the version dialog and compares the pixmaps of three picture labels
// with the PNG files meant for the current scale. The data function picks the file suffix from the
// application's device pixel ratio, so one table serves both runs. The test then checks ratio,
// size and pixels, in that order.
class TestHighDpi : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void marksAreDrawnForTheScale_data();
    void marksAreDrawnForTheScale();
};

void TestHighDpi::initTestCase()
{
    ui::installJapaneseUi(*qApp);
    // The rest of the test treats a ratio other than 2.0 as 1.5, so a run at another scale has to
    // stop here.
    QVERIFY(qApp->devicePixelRatio() == 2.0 || qApp->devicePixelRatio() == 1.5);
}

void TestHighDpi::marksAreDrawnForTheScale_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("drawing");
    const QString scale = qApp->devicePixelRatio() == 2.0 ? u"@2x"_s : u"@1.5x"_s;
    QTest::newRow("smoking mark") << u"main"_s << u"喫煙マーク"_s
                                  << u":/assets/smoking%1.png"_s.arg(scale);
    QTest::newRow("no-smoking mark")
        << u"main"_s << u"禁煙マーク"_s << u":/assets/no_smoking%1.png"_s.arg(scale);
    QTest::newRow("version dialog")
        << u"about"_s << u"picIcon"_s << u":/assets/no_smoking%1.png"_s.arg(scale);
}

void TestHighDpi::marksAreDrawnForTheScale()
{
    QFETCH(QString, window);
    QFETCH(QString, box);
    QFETCH(QString, drawing);
    Form1 main;
    frmAbout about;
    QWidget& owner = window == u"main"_s ? static_cast<QWidget&>(main) : about;
    const QPixmap shown = control<QLabel>(owner, box)->pixmap();
    QCOMPARE(shown.devicePixelRatio(), qApp->devicePixelRatio());
    // Both are 44 logical pixels: 44 × 2 = 88 and 44 × 1.5 = 66.
    const int size = qApp->devicePixelRatio() == 2.0 ? 88 : 66;
    QCOMPARE(shown.size(), QSize(size, size));
    // Premultiplied, so that transparent pixels compare equal whatever colour they carry.
    QImage expected = QImage(drawing).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // QCOMPARE on images looks at the ratio as well as the pixels.
    expected.setDevicePixelRatio(qApp->devicePixelRatio());
    QCOMPARE(shown.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), expected);
}

QTEST_MAIN(TestHighDpi)
#include "test_high_dpi.moc"
