// SPDX-License-Identifier: MIT
// Qt's own texts in Japanese: what the input boxes' standard context menu says, from the
// system's Qt translations on Linux and from the copy inside the program on Windows.
#include "ui/widgets/japanese_ui.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <memory>

class TestJapaneseUi : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ui::installJapaneseUi(*qApp); }
    void contextMenuIsJapanese_data();
    void contextMenuIsJapanese();
};

void TestJapaneseUi::contextMenuIsJapanese_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::newRow("undo") << 0 << QStringLiteral("元に戻す(&U)\tCtrl+Z");
    QTest::newRow("paste") << 5 << QStringLiteral("貼り付け(&P)\tCtrl+V");
    QTest::newRow("select all") << 8 << QStringLiteral("すべてを選択\tCtrl+A");
}

void TestJapaneseUi::contextMenuIsJapanese()
{
    QFETCH(int, index);
    QFETCH(QString, text);
    QLineEdit box;
    const std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    QVERIFY(index < menu->actions().size());
    QCOMPARE(menu->actions().at(index)->text(), text);
}

QTEST_MAIN(TestJapaneseUi)
#include "test_japanese_ui.moc"
