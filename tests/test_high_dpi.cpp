// SPDX-License-Identifier: MIT
// Runs at QT_SCALE_FACTOR=2: the marks must come from the double-size drawings.
#include "about/frmabout.h"
#include "support/main_window_fixture.h"
#include "ui/japanese_ui.h"

#include <QImage>

using namespace Qt::StringLiterals;

class TestHighDpi : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void marksAreDrawnAtDoubleSize_data();
    void marksAreDrawnAtDoubleSize();
};

void TestHighDpi::initTestCase()
{
    ui::installJapaneseUi(*qApp);
    QCOMPARE(qApp->devicePixelRatio(), 2.0);
}

void TestHighDpi::marksAreDrawnAtDoubleSize_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("drawing");
    QTest::newRow("smoking mark") << u"main"_s << u"喫煙マーク"_s << u":/assets/smoking@2x.png"_s;
    QTest::newRow("no-smoking mark")
        << u"main"_s << u"禁煙マーク"_s << u":/assets/no_smoking@2x.png"_s;
    QTest::newRow("version dialog")
        << u"about"_s << u"picIcon"_s << u":/assets/no_smoking@2x.png"_s;
}

void TestHighDpi::marksAreDrawnAtDoubleSize()
{
    QFETCH(QString, window);
    QFETCH(QString, box);
    QFETCH(QString, drawing);
    Form1 main;
    frmAbout about;
    QWidget& owner = window == u"main"_s ? static_cast<QWidget&>(main) : about;
    const QPixmap shown = control<QLabel>(owner, box)->pixmap();
    QCOMPARE(shown.devicePixelRatio(), 2.0);
    QCOMPARE(shown.size(), QSize(88, 88));
    // Premultiplied, so that transparent pixels compare equal whatever colour they carry.
    QCOMPARE(shown.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
             QImage(drawing).convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

QTEST_MAIN(TestHighDpi)
#include "test_high_dpi.moc"
