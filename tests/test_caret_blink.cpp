// SPDX-License-Identifier: MIT
// The caret at rest: after the desktop's blink timeout without input its blink timer is
// gone and the caret stays shown; a key or a click sets it blinking again, and the desktop's
// own blink settings are followed throughout. Driven by the test's clock and seconds.
#include "support/main_window_fixture.h"
#include "support/xsettings_property.h"
#include "ui/desktop/caret_blink.h"

#include <QAbstractEventDispatcher>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTimerEvent>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using std::chrono::milliseconds;
using ui::CaretSettings;

Q_DECLARE_METATYPE(CaretSettings)

namespace {

// Qt's own text-box engine, which owns the blink timer.
QObject* lineControl(QLineEdit* box)
{
    for (QObject* child : box->children())
        if (qstrcmp(child->metaObject()->className(), "QWidgetLineControl") == 0)
            return child;
    qFatal("the box has no line control");
}

// The interval of the caret's blink timer, 0 while there is none.
int blinkInterval(QLineEdit* box)
{
    const QList<QAbstractEventDispatcher::TimerInfo> timers =
        QAbstractEventDispatcher::instance()->registeredTimers(lineControl(box));
    return timers.isEmpty() ? 0 : timers.first().interval;
}

// Turns the blinking caret once, as its timer would.
void blinkOnce(QLineEdit* box)
{
    const QList<QAbstractEventDispatcher::TimerInfo> timers =
        QAbstractEventDispatcher::instance()->registeredTimers(lineControl(box));
    QVERIFY(!timers.isEmpty());
    QTimerEvent turn(timers.first().timerId);
    QCoreApplication::sendEvent(lineControl(box), &turn);
}

QImage look(QWidget* widget)
{
    return widget->grab().toImage();
}

// Offscreen, Qt's flash time is its default: the caret turns every 500 ms.
constexpr int kQtsBlink = 500;

// A text box with the focus, and a CaretBlink with a clock and desktop of the test's own.
struct FocusedBox
{
    explicit FocusedBox(CaretSettings settings) : desktop(settings)
    {
        window.resize(200, 60);
        box->setGeometry(10, 10, 100, 24);
        window.show();
        box->setFocus();
    }
    // The window's seconds, one apart.
    void seconds(int count)
    {
        for (int i = 0; i < count; ++i) {
            now += 1s;
            blink->onSecond();
        }
    }

    CaretSettings desktop;
    int asked = 0;
    milliseconds now = 7h;
    QWidget window;
    QLineEdit* box = new QLineEdit(&window);
    std::unique_ptr<ui::CaretBlink> blink = std::make_unique<ui::CaretBlink>(
        nullptr, [this] { return now; },
        [this] {
            ++asked;
            return desktop;
        });
};

CaretSettings settings(bool blinks, std::optional<int> flashTime,
                       std::optional<milliseconds> blinkFor)
{
    CaretSettings made;
    made.blinks = blinks;
    made.flashTime = flashTime;
    made.blinkFor = blinkFor;
    return made;
}

} // namespace

class TestCaretBlink : public QObject
{
    Q_OBJECT
private slots:
    void mainWindowRests_data();
    void mainWindowRests();
    void followsTheDesktop_data();
    void followsTheDesktop();
    void asksTheDesktopOncePerRest();
    void blinksAgainWhenGone();
    void readsTheDesktopsSettings_data();
    void readsTheDesktopsSettings();
};

void TestCaretBlink::mainWindowRests_data()
{
    QTest::addColumn<QString>("input");
    QTest::newRow("a key in the box") << u"key"_s;
    QTest::newRow("a click in the box") << u"click in box"_s;
    QTest::newRow("a click elsewhere in the window") << u"click on label"_s;
}

void TestCaretBlink::mainWindowRests()
{
    QFETCH(QString, input);
    MainWindow w;
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    QLineEdit* box = w.minutes();
    box->setFocus();
    QCOMPARE(blinkInterval(box), kQtsBlink);
    const QImage shown = look(box);
    blinkOnce(box);
    QVERIFY(look(box) != shown);

    // Ten seconds without input, GTK's timeout where no desktop says otherwise.
    w.tick(9);
    QCOMPARE(blinkInterval(box), kQtsBlink);
    w.tick();
    QCOMPARE(blinkInterval(box), 0);
    QCOMPARE(look(box), shown);
    w.tick(60);
    QCOMPARE(blinkInterval(box), 0);

    if (input == u"key")
        QTest::keyClick(box, Qt::Key_5);
    else if (input == u"click in box")
        QTest::mouseClick(box, Qt::LeftButton);
    else
        QTest::mouseClick(control<QWidget>(w.window, u"Label10"_s), Qt::LeftButton);
    QCOMPARE(blinkInterval(box), kQtsBlink);

    // The input counts from its own second: ten more without any, and the caret rests again.
    w.tick(9);
    QCOMPARE(blinkInterval(box), kQtsBlink);
    w.tick(2);
    QCOMPARE(blinkInterval(box), 0);
}

void TestCaretBlink::followsTheDesktop_data()
{
    QTest::addColumn<CaretSettings>("desktop");
    QTest::addColumn<int>("blinking");
    QTest::addColumn<int>("restsAfter"); // seconds; 0: never

    QTest::newRow("GTK's defaults") << CaretSettings{} << kQtsBlink << 10;
    QTest::newRow("the desktop's blink time") << settings(true, 1200, 10s) << 600 << 10;
    QTest::newRow("the desktop's timeout") << settings(true, std::nullopt, 3s) << kQtsBlink << 3;
    QTest::newRow("a timeout of two seconds") << settings(true, std::nullopt, 2s) << kQtsBlink << 2;
    QTest::newRow("no timeout") << settings(true, std::nullopt, std::nullopt) << kQtsBlink << 0;
}

void TestCaretBlink::followsTheDesktop()
{
    QFETCH(CaretSettings, desktop);
    QFETCH(int, blinking);
    QFETCH(int, restsAfter);
    FocusedBox focused(desktop);
    QVERIFY(QTest::qWaitForWindowActive(&focused.window));
    focused.seconds(1);
    QCOMPARE(blinkInterval(focused.box), blinking);
    if (restsAfter == 0) {
        focused.seconds(24 * 3600);
        QCOMPARE(blinkInterval(focused.box), blinking);
        return;
    }
    focused.seconds(restsAfter - 2);
    QCOMPARE(blinkInterval(focused.box), blinking);
    focused.seconds(1);
    QCOMPARE(blinkInterval(focused.box), 0);
    QVERIFY(focused.blink->isResting());
    QTest::keyClick(focused.box, Qt::Key_1);
    QCOMPARE(blinkInterval(focused.box), blinking);
}

void TestCaretBlink::asksTheDesktopOncePerRest()
{
    FocusedBox focused(settings(true, std::nullopt, 10s));
    QVERIFY(QTest::qWaitForWindowActive(&focused.window));
    focused.seconds(60);
    QCOMPARE(focused.asked, 1);
    QVERIFY(focused.blink->isResting());

    // The user turns the blink slower while the caret rests: the key wakes it as it was,
    // and the next second follows the desktop.
    focused.desktop.flashTime = 1600;
    QTest::keyClick(focused.box, Qt::Key_2);
    QCOMPARE(blinkInterval(focused.box), kQtsBlink);
    focused.seconds(1);
    QCOMPARE(focused.asked, 2);
    QCOMPARE(blinkInterval(focused.box), 800);

    // The user turns the blink off: the caret stays still, and keys do not wake it.
    focused.desktop.blinks = false;
    focused.seconds(11);
    QTest::keyClick(focused.box, Qt::Key_3);
    focused.seconds(1);
    QCOMPARE(focused.asked, 3);
    QCOMPARE(blinkInterval(focused.box), 0);
    QTest::keyClick(focused.box, Qt::Key_4);
    QCOMPARE(blinkInterval(focused.box), 0);
    focused.seconds(30);
    QCOMPARE(blinkInterval(focused.box), 0);
    QCOMPARE(focused.box->text(), u"234"_s);
}

void TestCaretBlink::blinksAgainWhenGone()
{
    FocusedBox focused(settings(true, 1400, 5s));
    QVERIFY(QTest::qWaitForWindowActive(&focused.window));
    focused.seconds(5);
    QCOMPARE(blinkInterval(focused.box), 0);
    // The window that owned it has closed; another window's box blinks as the desktop has it.
    focused.blink.reset();
    QCOMPARE(blinkInterval(focused.box), 700);
    // A still caret, where the desktop wants one, stays still.
    FocusedBox still(settings(false, std::nullopt, 10s));
    QVERIFY(QTest::qWaitForWindowActive(&still.window));
    still.seconds(1);
    still.blink.reset();
    QCOMPARE(blinkInterval(still.box), 0);
}

void TestCaretBlink::readsTheDesktopsSettings_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<CaretSettings>("expected");

    using P = XSettingsProperty;
    QTest::newRow("no settings manager") << QByteArray() << CaretSettings{};
    QTest::newRow("GNOME's") << P().integer("Net/CursorBlink", 1)
                                    .integer("Net/CursorBlinkTime", 1200)
                                    .integer("Gtk/CursorBlinkTimeout", 10)
                                    .bytes()
                             << settings(true, 1200, 10s);
    QTest::newRow("blink off") << P().integer("Net/CursorBlink", 0).bytes()
                               << settings(false, std::nullopt, 10s);
    QTest::newRow("a timeout of its own")
        << P().string("Net/ThemeName", "Adwaita").integer("Gtk/CursorBlinkTimeout", 4).bytes()
        << settings(true, std::nullopt, 4s);
    QTest::newRow("a timeout that never ends")
        << P().integer("Gtk/CursorBlinkTimeout", 2147483).bytes()
        << settings(true, std::nullopt, std::nullopt);
    QTest::newRow("the longest timeout that ends")
        << P().integer("Gtk/CursorBlinkTimeout", 2147482).bytes()
        << settings(true, std::nullopt, 2147482s);
    QTest::newRow("a timeout of nothing")
        << P().integer("Gtk/CursorBlinkTimeout", 0).bytes() << CaretSettings{};
    QTest::newRow("a negative timeout")
        << P().integer("Gtk/CursorBlinkTimeout", -3).bytes() << CaretSettings{};
    QTest::newRow("a blink too fast to follow")
        << P().integer("Net/CursorBlinkTime", 99).bytes() << CaretSettings{};
    QTest::newRow("the fastest blink followed")
        << P().integer("Net/CursorBlinkTime", 100).bytes() << settings(true, 100, 10s);
    QTest::newRow("settings as strings")
        << P().string("Net/CursorBlink", "0").string("Gtk/CursorBlinkTimeout", "2").bytes()
        << CaretSettings{};
}

void TestCaretBlink::readsTheDesktopsSettings()
{
    QFETCH(QByteArray, property);
    QFETCH(CaretSettings, expected);
    const CaretSettings read = ui::caretSettingsFromXSettings(property);
    QCOMPARE(read.blinks, expected.blinks);
    QCOMPARE(read.flashTime, expected.flashTime);
    QCOMPARE(read.blinkFor, expected.blinkFor);
}

QTEST_MAIN(TestCaretBlink)
#include "test_caret_blink.moc"
