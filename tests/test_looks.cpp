// SPDX-License-Identifier: MIT
// What the windows draw in the fonts they really use: captions, indicators and results that
// fit the boxes the forms give them.
#include "about/frmabout.h"
#include "cost_simulator/cost_simulator.h"
#include "cost_simulator/form3.h"
#include "support/main_window_fixture.h"
#include "support/scripted_answers.h"
#include "ui/widgets/japanese_ui.h"

#include <QAccessible>
#include <QFontInfo>
#include <QGroupBox>
#include <QLocale>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>

using namespace Qt::StringLiterals;

namespace {

QLineEdit* box(QWidget* w, const QString& name)
{
    return control<QLineEdit>(*w, name);
}

// Where a line edit draws its text: its contents less its text margins and QLineEdit's own
// two pixels on either side.
QRect textRect(const QLineEdit* edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
    return edit->style()
        ->subElementRect(QStyle::SE_LineEditContents, &option, edit)
        .marginsRemoved(edit->textMargins())
        .adjusted(2, 0, -2, 0);
}

// The columns of a grabbed widget that hold blue ink, however faint.
QList<int> blueColumns(const QImage& image, QRect area)
{
    QList<int> columns;
    for (int x = area.left(); x <= area.right(); ++x) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const QColor c = image.pixelColor(x, y);
            if (c.blue() - std::max(c.red(), c.green()) > 40) {
                columns.append(x);
                break;
            }
        }
    }
    return columns;
}

QRect indicatorRect(QCheckBox* check)
{
    QStyleOptionButton option;
    option.initFrom(check);
    return check->style()
        ->subElementRect(QStyle::SE_CheckBoxIndicator, &option, check)
        .translated(check->pos());
}

QRect captionRect(QCheckBox* check)
{
    QStyleOptionButton option;
    option.initFrom(check);
    option.text = check->text();
    return check->style()
        ->subElementRect(QStyle::SE_CheckBoxContents, &option, check)
        .translated(check->pos());
}

// IPA P Gothic by the name the font database lists it under: fontconfig names a face in the
// desktop's language.
QString ipaPGothic()
{
    return QLocale::system().language() == QLocale::Japanese ? u"IPA Pゴシック"_s : u"IPAPGothic"_s;
}

} // namespace

class TestLooks : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup() { flushDeletes(); }
    void wholeResultIsVisible_data();
    void wholeResultIsVisible();
    void optionCaptionsFitTheirFrames();
    void checkBoxesAreWholeAndApart();
    void formFamilyDrawnAsItsSubstitute();
    void tickingLabelsFillWithTheWindowsGround();
};

void TestLooks::initTestCase()
{
    ui::installJapaneseUi(*qApp);
    QCOMPARE(QFontInfo(QApplication::font()).family(), ipaPGothic());
}

void TestLooks::wholeResultIsVisible_data()
{
    QTest::addColumn<QString>("pack");
    QTest::addColumn<QString>("days");
    QTest::addColumn<QString>("perDay");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("box");
    // A pack of one cigarette at the given price, so that the price is yen a cigarette.
    QTest::newRow("fits as it is")
        << u"125"_s << u"30"_s << u"2"_s << QString() << u"7,500"_s << u"Text4"_s;
    QTest::newRow("ten years at 9999 yen")
        << u"9999"_s << u"3650"_s << u"999"_s << QString() << u"36,459,853,650"_s << u"Text4"_s;
    QTest::newRow("largest amount") << u"9007199254740991"_s << u"1"_s << u"1"_s << QString()
                                    << u"9,007,199,254,740,991"_s << u"Text4"_s;
    QTest::newRow("largest negative amount")
        << u"9007199254740991"_s << u"1"_s << u"-1"_s << QString() << u"-9,007,199,254,740,991"_s
        << u"Text4"_s;
    QTest::newRow("a few a day") << u"1"_s << u"1"_s << QString() << u"12"_s << u"12"_s
                                 << u"Text3"_s;
    QTest::newRow("six digits a day")
        << u"1"_s << u"1"_s << QString() << u"123456"_s << u"123456"_s << u"Text3"_s;
    QTest::newRow("largest count a day") << u"1"_s << u"1"_s << QString() << u"9007199254740991"_s
                                         << u"9007199254740991"_s << u"Text3"_s;
    QTest::newRow("largest negative count a day")
        << u"1"_s << u"-1"_s << QString() << u"9007199254740991"_s << u"-9007199254740991"_s
        << u"Text3"_s;
}

void TestLooks::wholeResultIsVisible()
{
    QFETCH(QString, pack);
    QFETCH(QString, days);
    QFETCH(QString, perDay);
    QFETCH(QString, target);
    QFETCH(QString, result);
    QFETCH(QString, box);
    CostSimulator simulator;
    Form3* w = simulator.show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    ScriptedAnswers user;
    control<QRadioButton>(*w, u"Option8"_s)->click();
    ::box(w, u"Text7"_s)->setText(pack);
    ::box(w, u"Text8"_s)->setText(u"1"_s);
    control<QRadioButton>(*w, u"Option16"_s)->click();
    ::box(w, u"Text9"_s)->setText(days);
    if (box == u"Text4"_s) {
        ::box(w, u"Text2"_s)->setText(perDay);
        control<QPushButton>(*w, u"Command2"_s)->click();
    } else {
        ::box(w, u"Text1"_s)->setText(target);
        control<QPushButton>(*w, u"Command1"_s)->click();
    }
    QCOMPARE(user.texts(), QStringList());
    QLineEdit* shown = ::box(w, box);
    QCOMPARE(shown->text(), result);
    QCOMPARE(shown->geometry(), box == u"Text4"_s ? QRect(64, 24, 65, 18) : QRect(104, 24, 33, 18));

    // The text's advance in the font it is drawn in fits where the box draws text.
    const QRect room = textRect(shown);
    const qreal advance = QFontMetricsF(shown->font()).horizontalAdvance(result);
    QVERIFY2(advance < room.width(),
             qPrintable(u"%1 px of text in %2 px"_s.arg(advance).arg(room.width())));
    QCOMPARE(QFontInfo(shown->font()).family(), ipaPGothic());

    // And so it is drawn: the blue digits begin clear of the box's left edge.
    const QList<int> ink = blueColumns(shown->grab().toImage(), shown->rect());
    QVERIFY(!ink.isEmpty());
    // (Scrolled, the text would be clipped at the contents' edge, two pixels further left.)
    QVERIFY2(ink.first() >= room.left(), qPrintable(u"ink from column %1"_s.arg(ink.first())));

    // A screen reader reads the whole amount.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(shown);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Value), result);
    QVERIFY(accessible->textInterface());
    QCOMPARE(accessible->textInterface()->text(0, accessible->textInterface()->characterCount()),
             result);
}

void TestLooks::optionCaptionsFitTheirFrames()
{
    CostSimulator simulator;
    Form3* w = simulator.show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // The period options belong to the window and lie over 期間; the price options lie in
    // たばこの単価. Either way a caption ends before its frame's right-hand line.
    const auto* prices = control<QGroupBox>(*w, u"Frame1"_s);
    const auto* periods = control<QGroupBox>(*w, u"Frame3"_s);
    for (int number = 1; number <= 16; ++number) {
        const QString name = u"Option"_s + QString::number(number);
        auto* option = control<QRadioButton>(*w, name);
        const QGroupBox* frame = number <= 8 ? prices : periods;
        QCOMPARE(QFontInfo(option->font()).family(), ipaPGothic());
        QVERIFY2(option->sizeHint().width() <= option->width(),
                 qPrintable(name + u" is cut off"_s));
        const QRect inWindow(option->mapTo(w, QPoint(0, 0)), option->size());
        const QRect frameInWindow(frame->mapTo(w, QPoint(0, 0)), frame->size());
        QVERIFY2(inWindow.right() < frameInWindow.right(),
                 qPrintable(u"%1 ends at %2, its frame at %3"_s.arg(name)
                                .arg(inWindow.right())
                                .arg(frameInWindow.right())));
        QVERIFY2(inWindow.left() > frameInWindow.left(), qPrintable(name));
    }
    // The shorter captions keep the font; only the longest are condensed.
    QCOMPARE(control<QRadioButton>(*w, u"Option9"_s)->font().stretch(), int(QFont::AnyStretch));
    QVERIFY(control<QRadioButton>(*w, u"Option15"_s)->font().stretch() < 100);
    QVERIFY(control<QRadioButton>(*w, u"Option15"_s)->font().stretch() >= 80);
}

void TestLooks::checkBoxesAreWholeAndApart()
{
    MainWindow main;
    QVERIFY(QTest::qWaitForWindowExposed(&main.window));
    auto* always = control<QCheckBox>(main.window, u"Check1"_s);
    auto* timeOnly = control<QCheckBox>(main.window, u"Check2"_s);
    // Tops and boxes as the form sets them.
    QCOMPARE(always->geometry(), QRect(224, 24, 105, 17));
    QCOMPARE(timeOnly->geometry(), QRect(224, 40, 97, 12));
    for (QCheckBox* check : {always, timeOnly}) {
        const QRect indicator = indicatorRect(check);
        QVERIFY2(check->geometry().contains(indicator), qPrintable(check->objectName()));
        QVERIFY2(indicator.width() == indicator.height(), qPrintable(check->objectName()));
        QVERIFY2(QFontMetrics(check->font()).horizontalAdvance(check->text()) <=
                     captionRect(check).width(),
                 qPrintable(check->objectName()));
    }
    QVERIFY(!indicatorRect(always).intersects(indicatorRect(timeOnly)));
    // A pixel of the window's background between the two indicators.
    QVERIFY(indicatorRect(always).bottom() + 1 < indicatorRect(timeOnly).top());
    // The captions start in one column.
    QCOMPARE(captionRect(timeOnly).left(), captionRect(always).left());

    // Drawn: the indicator's frame shows on all four sides, inside the box.
    const QImage drawn = timeOnly->grab().toImage();
    const QRect indicator = indicatorRect(timeOnly).translated(-timeOnly->pos());
    const QColor ground = drawn.pixelColor(drawn.width() - 1, 0);
    const auto drawnIn = [&](QRect band) {
        for (int y = band.top(); y <= band.bottom(); ++y)
            for (int x = band.left(); x <= band.right(); ++x)
                if (drawn.pixelColor(x, y) != ground)
                    return true;
        return false;
    };
    const QRect sides[] = {
        QRect(indicator.left() + 2, indicator.top(), indicator.width() - 4, 2),
        QRect(indicator.left() + 2, indicator.bottom() - 1, indicator.width() - 4, 2),
        QRect(indicator.left(), indicator.top() + 2, 2, indicator.height() - 4),
        QRect(indicator.right() - 1, indicator.top() + 2, 2, indicator.height() - 4)};
    for (const QRect& side : sides)
        QVERIFY2(drawnIn(side),
                 qPrintable(u"nothing drawn at %1,%2"_s.arg(side.x()).arg(side.y())));
}

// The application's font and the controls the forms give their family are drawn in the
// installed font, whether they name the family (left to its substitution) or the installed
// font itself: the same pixels, at the forms' sizes and weights.
void TestLooks::formFamilyDrawnAsItsSubstitute()
{
    const QString named = u"ＭＳ Ｐゴシック"_s;
    const QString installed = ipaPGothic();
    MainWindow main;
    frmAbout about;
    main.window.show();
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main.window));
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    control<QLabel>(main.window, u"Label1"_s)->setText(u"12:34:56"_s);

    // The application's font, which the rest of the controls have.
    const QFont byName = QApplication::font();
    QCOMPARE(byName.families().value(0), named);
    const QImage mainDrawn = main.window.grab().toImage();
    const QImage aboutDrawn = about.grab().toImage();
    ui::useInstalledFormFamily(*qApp);
    QCOMPARE(QApplication::font().families().value(0), installed);
    QCOMPARE(QApplication::font().pointSize(), 9);
    QVERIFY(main.window.grab().toImage() == mainDrawn);
    QVERIFY(about.grab().toImage() == aboutDrawn);

    QStringList checked;
    for (QWidget* window : {static_cast<QWidget*>(&main.window), static_cast<QWidget*>(&about)}) {
        for (QWidget* shown : window->findChildren<QWidget*>()) {
            const QFont designed = shown->font();
            const QString family = designed.families().value(0);
            if (!shown->testAttribute(Qt::WA_SetFont) || !shown->isVisible() ||
                (family != named && family != installed))
                continue;
            checked.append(shown->objectName());
            QCOMPARE(family, installed);
            QCOMPARE(QFontInfo(designed).family(), installed);
            const QImage drawn = shown->grab().toImage();
            QFont other = designed;
            other.setFamilies({family == named ? installed : named});
            shown->setFont(other);
            QCOMPARE(QFontInfo(other).family(), installed);
            QVERIFY2(shown->grab().toImage() == drawn, qPrintable(shown->objectName()));
            shown->setFont(designed);
        }
    }
    checked.sort();
    QCOMPARE(checked, QStringList({u"Command1"_s, u"Label1"_s, u"Label2"_s, u"Label3"_s,
                                   u"Label4"_s, u"Label5"_s, u"Label6"_s, u"Label8"_s, u"Label9"_s,
                                   u"lblTitle"_s, u"禁煙時間分"_s}));
    QCOMPARE(control<QLabel>(main.window, u"Label9"_s)->font().pointSizeF(), 15.75);
    QVERIFY(control<QLabel>(main.window, u"Label9"_s)->font().bold());
    QCOMPARE(control<QLabel>(main.window, u"Label1"_s)->font().pointSize(), 12);
    QApplication::setFont(byName);
}

// The labels the clock and the countdown rewrite every second fill their own background, so
// that a second repaints them alone: the window looks as when they were drawn over its ground,
// idle and counting down.
void TestLooks::tickingLabelsFillWithTheWindowsGround()
{
    ScriptedAnswers user;
    MainWindow w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    control<QLabel>(w.window, u"Label1"_s)->setText(u"12:34:56"_s);
    const QList<QLabel*> ticking{control<QLabel>(w.window, u"Label1"_s),
                                 control<QLabel>(w.window, u"Label3"_s),
                                 control<QLabel>(w.window, u"Label5"_s)};
    for (const bool running : {false, true}) {
        if (running) {
            w.start(u"5"_s);
            w.tick();
            QCOMPARE(w.remaining(), u"4/59"_s);
        }
        for (QLabel* label : ticking)
            QVERIFY2(label->autoFillBackground(), qPrintable(label->objectName()));
        const QImage filled = w.window.grab().toImage();
        for (QLabel* label : ticking)
            label->setAutoFillBackground(false);
        const QImage overTheGround = w.window.grab().toImage();
        for (QLabel* label : ticking)
            label->setAutoFillBackground(true);
        QVERIFY2(filled == overTheGround, running ? "counting down" : "idle");
    }
}

QTEST_MAIN(TestLooks)
#include "test_looks.moc"
