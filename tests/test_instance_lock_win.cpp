// SPDX-License-Identifier: MIT
// The one-instance lock's Windows body: the named mutex, under a name of the test's own so
// that a running SORAVEL of the user's is neither found nor disturbed.
#include "logic/instance_lock.h"

#include <QCoreApplication>
#include <QTest>

using logic::InstanceLock;
using logic::LockFolders;
using Result = logic::InstanceLock::Result;

class TestInstanceLock : public QObject
{
    Q_OBJECT
private slots:
    void secondIsRefusedUntilTheFirstLetsGo();
    void environmentNamesTheUsersMutex();
    void aRefusedStartAsksTheHolderToComeForward();
    void noNameNoLock();
};

namespace {

LockFolders testPlace()
{
    LockFolders places;
    places.mutexName =
        QStringLiteral("Local\\SORAVEL-test-%1").arg(QCoreApplication::applicationPid());
    return places;
}

} // namespace

void TestInstanceLock::secondIsRefusedUntilTheFirstLetsGo()
{
    const LockFolders places = testPlace();
    {
        InstanceLock first;
        QCOMPARE(first.acquire(places), Result::Acquired);
        // Asking again keeps what is held.
        QCOMPARE(first.acquire(places), Result::Acquired);
        InstanceLock second;
        QCOMPARE(second.acquire(places), Result::HeldByAnother);
        QVERIFY(!second.holdsSocket());
    }
    InstanceLock after;
    QCOMPARE(after.acquire(places), Result::Acquired);
}

void TestInstanceLock::environmentNamesTheUsersMutex()
{
    const QString name = logic::lockFoldersOfUser().mutexName;
    QVERIFY2(name.startsWith(QStringLiteral("Local\\SORAVEL-S-1-")), qPrintable(name));
}

// Each refused start asks the running one to come forward, through its event loop.
void TestInstanceLock::aRefusedStartAsksTheHolderToComeForward()
{
    const LockFolders places = testPlace();
    InstanceLock running;
    QCOMPARE(running.acquire(places), Result::Acquired);
    int asked = 0;
    running.setOnAnotherStart([&asked] { ++asked; });
    {
        InstanceLock second;
        QCOMPARE(second.acquire(places), Result::HeldByAnother);
    }
    QTRY_COMPARE(asked, 1);
    QTest::qWait(200);
    QCOMPARE(asked, 1);
    {
        InstanceLock third;
        QCOMPARE(third.acquire(places), Result::HeldByAnother);
    }
    QTRY_COMPARE(asked, 2);
}

void TestInstanceLock::noNameNoLock()
{
    InstanceLock lock;
    QCOMPARE(lock.acquire(LockFolders{}), Result::NoPlaceAvailable);
}

QTEST_GUILESS_MAIN(TestInstanceLock)
#include "test_instance_lock_win.moc"
