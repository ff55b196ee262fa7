// SPDX-License-Identifier: MIT
// The toolkit's floor for the benchmark: the least a Qt Widgets program with a menu bar, two
// labels and a one-second clock can be. SORAVEL is measured against it.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QTime>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("floor"));
    window.menuBar()->addMenu(QStringLiteral("ﾌｧｲﾙ"))->addAction(QStringLiteral("終了"));
    auto* central = new QWidget;
    auto* caption = new QLabel(QStringLiteral("現在の時刻"), central);
    auto* clock = new QLabel(central);
    caption->setGeometry(8, 8, 80, 20);
    clock->setGeometry(96, 8, 80, 20);
    window.setCentralWidget(central);
    window.resize(352, 180);
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, clock, [clock] {
        clock->setText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
    });
    timer.start(1000);
    window.show();
    return app.exec();
}
