// SPDX-License-Identifier: MIT
// The cost simulator and the version dialog opened and closed many times in one run: every
// window is freed on close, and the process does not grow.
#include "about/frmabout.h"
#include "app/application.h"
#include "cost_simulator/form3.h"
#include "support/main_window_fixture.h"
#include "ui/widgets/japanese_ui.h"

#include <QApplication>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// Resident memory in KiB, from /proc (Linux).
qint64 residentKiB()
{
    QFile statm(u"/proc/self/statm"_s);
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * 4;
}

} // namespace

class TestWindowChurn : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ui::installJapaneseUi(*qApp); }
    void openAndCloseFiveHundredTimes();
};

void TestWindowChurn::openAndCloseFiveHundredTimes()
{
    Application soravel;
    Form1* main = soravel.showMainWindow();
    auto cycle = [&] {
        control<QAction>(*main, u"menucost"_s)->trigger();
        control<QAction>(*main, u"menuver"_s)->trigger();
        QCoreApplication::processEvents();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<Form3*>(w) || qobject_cast<frmAbout*>(w))
                w->close();
        flushDeletes();
    };
    for (int i = 0; i < 20; ++i) // warm up caches: fonts, styles, pixmaps
        cycle();
    const qint64 before = residentKiB();
    for (int i = 0; i < 500; ++i)
        cycle();
    const qint64 after = residentKiB();

    int left = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        left += qobject_cast<Form3*>(w) || qobject_cast<frmAbout*>(w);
    QCOMPARE(left, 0);
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer holds freed memory back on purpose, so resident size says nothing
    // here; its leak checker judges this build when the test ends.
    Q_UNUSED(before);
    Q_UNUSED(after);
    return;
#endif
    QVERIFY(before > 0);
    // A leaked window costs tens of KiB; 500 of them would be megabytes.
    QVERIFY2(after - before < 2048,
             qPrintable(u"grew from %1 KiB to %2 KiB"_s.arg(before).arg(after)));
}

QTEST_MAIN(TestWindowChurn)
#include "test_window_churn.moc"
