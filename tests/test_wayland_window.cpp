// SPDX-License-Identifier: MIT
// The main window on Qt's Wayland platform, under a real compositor: always in front, which
// no Wayland client can ask for, is shown as unavailable and says why; the rest of the window
// works as anywhere.
#include "support/main_window_fixture.h"
#include "ui/widgets/japanese_ui.h"

#include <QMenu>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

const QString kWhy = u"Wayland のデスクトップでは、プログラムからウィンドウを常に手前に表示できま"
                     u"せん。デスクトップのウィンドウ メニューに同じ機能があれば、そちらをお使い"
                     u"ください。"_s;

// The menu item as screen readers reach it: through the menu that holds it.
QAccessibleInterface* accessibleItem(MainWindow& w, const QString& name)
{
    QAction* item = w.menu(name);
    auto* menu = control<QMenu>(w.window, u"menuhyouji"_s);
    QAccessibleInterface* accessibleMenu = QAccessible::queryAccessibleInterface(menu);
    if (!accessibleMenu)
        return nullptr;
    const qsizetype index = menu->actions().indexOf(item);
    return index < 0 ? nullptr : accessibleMenu->child(static_cast<int>(index));
}

} // namespace

class TestWaylandWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void alwaysInFrontIsUnavailable();
    void menuItemTellsScreenReadersWhy();
    void timeOnlyStillWorks();
};

void TestWaylandWindow::initTestCase()
{
    QVERIFY2(QGuiApplication::platformName().startsWith(u"wayland"_s),
             qPrintable(QGuiApplication::platformName()));
    ui::installJapaneseUi(*qApp);
}

void TestWaylandWindow::alwaysInFrontIsUnavailable()
{
    MainWindow w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    QCheckBox* box = w.alwaysInFront();
    QAction* item = w.alwaysInFrontMenu();
    QVERIFY(!box->isEnabled());
    QCOMPARE(box->toolTip(), kWhy);
    QCOMPARE(box->accessibleDescription(), kWhy);
    QVERIFY(!item->isEnabled());
    QCOMPARE(item->toolTip(), kWhy);
    // A menu shows its items' tooltips only when told to.
    QVERIFY(control<QMenu>(w.window, u"menuhyouji"_s)->toolTipsVisible());

    // Neither route does anything.
    QTest::mouseClick(box, Qt::LeftButton);
    item->trigger();
    QVERIFY(!box->isChecked());
    QVERIFY(!item->isChecked());
    QVERIFY(!w.window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
}

void TestWaylandWindow::menuItemTellsScreenReadersWhy()
{
    MainWindow w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    QAccessibleInterface* item = accessibleItem(w, u"menutuneni"_s);
    QVERIFY(item);
    QCOMPARE(item->text(QAccessible::Name), u"常に手前に表示"_s);
    QCOMPARE(item->text(QAccessible::Description), kWhy);
    QCOMPARE(item->role(), QAccessible::MenuItem);
    QVERIFY(item->state().disabled);
    QVERIFY(item->state().checkable);
    QVERIFY(!item->state().checked);
    QCOMPARE(item->parent()->object(), control<QMenu>(w.window, u"menuhyouji"_s));
    // The press a screen reader makes is refused as a click is.
    QAccessibleActionInterface* actions = item->actionInterface();
    QVERIFY(actions);
    QCOMPARE(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    actions->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(!w.alwaysInFront()->isChecked());

    // Its twin, which Wayland does not concern, keeps Qt's own presentation.
    QAccessibleInterface* timeOnly = accessibleItem(w, u"menujikan"_s);
    QVERIFY(timeOnly);
    QCOMPARE(timeOnly->text(QAccessible::Name), u"時間のみ表示"_s);
    QCOMPARE(timeOnly->text(QAccessible::Description), QString());
}

void TestWaylandWindow::timeOnlyStillWorks()
{
    MainWindow w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    w.start(u"3"_s);
    w.tick();
    QVERIFY(w.timeOnly()->isEnabled());
    w.timeOnlyMenu()->trigger();
    QVERIFY(w.timeOnly()->isChecked());
    QCOMPARE(w.clientHeight(), 25);
    w.timeOnly()->click();
    QCOMPARE(w.clientHeight(), 161);
}

QTEST_MAIN(TestWaylandWindow)
#include "test_wayland_window.moc"
