// SPDX-License-Identifier: MIT
// When the taskbar button hears of the countdown: a new look at once, a value only once it
// has moved by a visible step, and then at most once a second.
#include "ui/desktop/taskbar_progress.h"

#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;
using ui::TaskbarLook;

namespace {

struct Shown
{
    TaskbarLook look;
    double passed;
    qint64 atMs;
    bool operator==(const Shown& other) const
    {
        return look == other.look && passed == other.passed;
    }
};

class Recorder : public ui::TaskbarProgress::Platform
{
public:
    explicit Recorder(QList<Shown>* shown, const QElapsedTimer* clock)
        : m_shown(shown), m_clock(clock)
    {}
    void show(TaskbarLook look, double passed) override
    {
        m_shown->append({look, passed, m_clock->elapsed()});
    }

private:
    QList<Shown>* m_shown;
    const QElapsedTimer* m_clock;
};

} // namespace

class TestTaskbarProgress : public QObject
{
    Q_OBJECT
private slots:
    void idleShowsNothing();
    void stepsLooksAndPace();
    void goneWithTheWindow();
};

void TestTaskbarProgress::idleShowsNothing()
{
    QWidget window;
    QList<Shown> shown;
    QElapsedTimer clock;
    clock.start();
    ui::TaskbarProgress progress(&window, std::make_unique<Recorder>(&shown, &clock));
    progress.clear();
    QTest::qWait(50);
    QCOMPARE(shown.size(), 0);
}

void TestTaskbarProgress::stepsLooksAndPace()
{
    QWidget window;
    QList<Shown> shown;
    QElapsedTimer clock;
    clock.start();
    ui::TaskbarProgress progress(&window, std::make_unique<Recorder>(&shown, &clock));

    // What one event asks goes out as one.
    progress.showProgress(0);
    progress.showProgress(0.001);
    QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, 100);
    QCOMPARE(shown[0], (Shown{TaskbarLook::Progress, 0.001, 0}));
    // Less than a step: nothing.
    progress.showProgress(0.004);
    QTest::qWait(1100);
    QCOMPARE(shown.size(), 1);
    // A step, a second after the last: at once.
    progress.showProgress(0.02);
    QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 2, 100);
    QCOMPARE(shown[1], (Shown{TaskbarLook::Progress, 0.02, 0}));
    // Steps in quick succession: the latest, a second after the last.
    progress.showProgress(0.1);
    progress.showProgress(0.2);
    QTest::qWait(500);
    QCOMPARE(shown.size(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 3, 1000);
    QCOMPARE(shown[2], (Shown{TaskbarLook::Progress, 0.2, 0}));
    // Both times are whole milliseconds.
    QVERIFY2(shown[2].atMs - shown[1].atMs >= 999,
             qPrintable(QString::number(shown[2].atMs - shown[1].atMs)));
    // The end, the alarm and the answer each change the look: at once.
    progress.showProgress(1);
    progress.showAttention();
    QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 4, 100);
    QCOMPARE(shown[3], (Shown{TaskbarLook::Attention, 1, 0}));
    progress.clear();
    QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 5, 100);
    QCOMPARE(shown[4], (Shown{TaskbarLook::None, 0, 0}));
    QTest::qWait(1100);
    QCOMPARE(shown.size(), 5);
}

void TestTaskbarProgress::goneWithTheWindow()
{
    QList<Shown> shown;
    QElapsedTimer clock;
    clock.start();
    {
        QWidget window;
        auto* progress =
            new ui::TaskbarProgress(&window, std::make_unique<Recorder>(&shown, &clock));
        progress->showProgress(0.5);
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, 100);
    }
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[1], (Shown{TaskbarLook::None, 0, 0}));
}

QTEST_MAIN(TestTaskbarProgress)
#include "test_taskbar_progress.moc"
