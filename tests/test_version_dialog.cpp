// SPDX-License-Identifier: MIT
// The version dialog, and what every window offers a screen reader.
#include "about/frmabout.h"
#include "app/application.h"
#include "cost_simulator/cost_simulator.h"
#include "cost_simulator/form3.h"
#include "support/main_window_fixture.h"
#include "ui/widgets/japanese_ui.h"

#include <QAccessible>
#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Tries the version dialog on real windows: its texts and layout, the keys that close it, and how
// it lives beside the main window, a running countdown and the end of the program. Cases that need
// the program's own wiring open the dialog through Application, and the layout case builds it
// alone. Guarded pointers tell whether a closed window was really deleted. The last case goes
// through the main, cost and version windows and asks Qt's accessibility interface for the names a
// screen reader would get.
bool hasJapanese(const QString& text)
{
    // One character is enough. Kana and kanji lie above U+3000, and so do the half-width katakana
    // of the window title, such as U+FF8A; Latin letters don't.
    for (QChar c : text)
        if (c.unicode() >= 0x3000)
            return true;
    return false;
}

} // namespace

class TestVersionDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ui::installJapaneseUi(*qApp); }
    // QTest calls this after each case and each data row, so a window awaiting deletion isn't
    // counted by openWindows() in the next one.
    void cleanup() { flushDeletes(); }
    void showsTitleAndNotices();
    void keysClose_data();
    void keysClose();
    void menuTwiceGivesOneDialog();
    void countdownRunsWhileOpen();
    void outlivesTheMainWindow();
    void everyControlHasAJapaneseName();
};

void TestVersionDialog::showsTitleAndNotices()
{
    frmAbout dialog;
    QCOMPARE(dialog.windowTitle(), u"ﾊﾞｰｼﾞｮﾝ情報"_s);
    QCOMPARE(control<QLabel>(dialog, u"lblTitle"_s)->text(), u"SORAVEL\u3000Ver1.2"_s);
    QCOMPARE(dialog.geometry(), QRect(156, 129, 304, 155));
    // Equal limits mean the dialog can't be resized, so the layout checked below is the only one.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    auto* icon = control<QLabel>(dialog, u"picIcon"_s);
    QCOMPARE(icon->pixmap().size(), QSize(44, 44));
    QVERIFY(control<QPushButton>(dialog, u"cmdOK"_s)->isDefault());

    const QString disclaimer = control<QLabel>(dialog, u"lblDisclaimer"_s)->text();
    QVERIFY(disclaimer.startsWith(u"MIT ライセンス"_s));
    QVERIFY(disclaimer.contains(u"現状のまま"_s));
    QVERIFY(!control<QLabel>(dialog, u"lblDescription"_s)->text().isEmpty());

    // The notices neither overlap each other or the button, nor run past the dialog.
    dialog.show();
    const QStringList names{u"picIcon"_s, u"lblTitle"_s, u"lblDescription"_s, u"lblDisclaimer"_s,
                            u"cmdOK"_s};
    for (const QString& name : names) {
        auto* w = control<QWidget>(dialog, name);
        QVERIFY2(dialog.rect().contains(w->geometry()), qPrintable(name));
        // A text fits if its wrapped height or its preferred width does; the icon's label has no
        // text to measure.
        if (auto* label = qobject_cast<QLabel*>(w); label && label->pixmap().isNull())
            QVERIFY2(label->heightForWidth(label->width()) <= label->height() ||
                         label->sizeHint().width() <= label->width(),
                     qPrintable(name));
        for (const QString& other : names)
            if (other != name)
                QVERIFY2(!w->geometry().intersects(control<QWidget>(dialog, other)->geometry()),
                         qPrintable(name + u" / "_s + other));
    }
}

void TestVersionDialog::keysClose_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Escape") << int(Qt::Key_Escape);
}

void TestVersionDialog::keysClose()
{
    QFETCH(int, key);
    Application soravel;
    soravel.showMainWindow();
    // The pointer turns null when the dialog is deleted, so it can still be tested after the key.
    QPointer<frmAbout> dialog = soravel.showVersionDialog();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    // The key goes to the widget with the focus, as a typed one would; there is none until the
    // window is active, hence the wait.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    // Closing may delete the dialog at once or later, so both pass here; after the flush it must
    // be gone.
    QVERIFY(!dialog || !dialog->isVisible());
    flushDeletes();
    QVERIFY(dialog.isNull());
}

void TestVersionDialog::menuTwiceGivesOneDialog()
{
    Application soravel;
    Form1* main = soravel.showMainWindow();
    control<QAction>(*main, u"menuver"_s)->trigger();
    control<QAction>(*main, u"menuver"_s)->trigger();
    QCOMPARE(openWindows<frmAbout>().size(), 1);
    QVERIFY(!openWindows<frmAbout>()[0]->isModal());
}

void TestVersionDialog::countdownRunsWhileOpen()
{
    MainWindow w;
    Application soravel;
    w.start(u"2"_s);
    frmAbout* dialog = soravel.showVersionDialog();
    QVERIFY(dialog->isVisible());
    w.tick(3);
    // 2 minutes less 3 ticks of a second are 117 seconds, shown as 1/57.
    QCOMPARE(w.remaining(), u"1/57"_s);
    QVERIFY(w.giveUpButton()->isEnabled());
    QVERIFY(!QApplication::activeModalWidget());
}

void TestVersionDialog::outlivesTheMainWindow()
{
    // The run ends from the event loop, so this test runs one.
    Application soravel;
    QPointer<Form1> main = soravel.showMainWindow();
    control<QAction>(*main, u"menuver"_s)->trigger();
    QPointer<frmAbout> about = openWindows<frmAbout>().value(0);
    QVERIFY(about);

    // Set up before the loop starts, so that a signal sent too early, on the main window's
    // closing, would be caught.
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    bool runningAfterMainClosed = false;
    QTimer closeMain;
    QTimer closeAbout;
    QTimer giveUp; // never hang the suite
    connect(&closeMain, &QTimer::timeout, main, &QWidget::close);
    connect(&closeAbout, &QTimer::timeout, about, [&] {
        // Read before the dialog closes: the main window must be deleted, the dialog still visible
        // and no last-window signal sent yet.
        runningAfterMainClosed = main.isNull() && about->isVisible() && lastClosed.isEmpty();
        about->close();
    });
    connect(&giveUp, &QTimer::timeout, qApp, &QCoreApplication::quit);
    // The main window closes as soon as the loop runs, the dialog 100 ms later; the 10-second
    // timer matters only if closing the dialog doesn't end the loop.
    for (auto [timer, delay] : {std::pair{&closeMain, 0}, {&closeAbout, 100}, {&giveUp, 10000}}) {
        timer->setSingleShot(true);
        timer->start(delay);
    }
    QApplication::exec();

    // Stays false if the loop ended before the dialog's timer fired.
    QVERIFY(runningAfterMainClosed);
    QCOMPARE(lastClosed.size(), 1);
}

void TestVersionDialog::everyControlHasAJapaneseName()
{
    Application soravel;
    Form1* main = soravel.showMainWindow();
    QWidget* cost = soravel.costSimulator().show();
    QWidget* about = soravel.showVersionDialog();
    for (QWidget* window : {static_cast<QWidget*>(main), cost, about}) {
        for (QWidget* w : window->findChildren<QWidget*>()) {
            // The cast after "&&" is reached only for a QLabel.
            const bool picture =
                qobject_cast<QLabel*>(w) && !static_cast<QLabel*>(w)->pixmap().isNull();
            if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QScrollBar*>(w) && !picture)
                continue;
            // Qt keeps ownership of the interface, so it isn't deleted here. Buttons and text
            // labels were skipped because Qt names them by their own text; fields, scroll bars and
            // pictures have none to offer.
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(w);
            QVERIFY(accessible);
            const QString name = accessible->text(QAccessible::Name);
            QVERIFY2(hasJapanese(name), qPrintable(w->objectName()));
        }
    }
}

// Creates the QApplication that the widgets need and that qApp refers to in initTestCase().
QTEST_MAIN(TestVersionDialog)
#include "test_version_dialog.moc"
