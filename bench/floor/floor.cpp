// SPDX-License-Identifier: MIT
// The toolkit's floor for the benchmark: the least a Qt Widgets program with a menu bar, two
// labels and a one-second clock can be. SORAVEL is measured against it. Given --countdown it
// also counts 30 minutes down in two labels more, the minutes and the seconds left, as
// SORAVEL's window does: the least that a clock with a countdown beside it costs.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QTime>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const bool counting = app.arguments().contains(QStringLiteral("--countdown"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("floor"));
    window.menuBar()->addMenu(QStringLiteral("ﾌｧｲﾙ"))->addAction(QStringLiteral("終了"));
    auto* central = new QWidget;
    auto* caption = new QLabel(QStringLiteral("現在の時刻"), central);
    auto* clock = new QLabel(central);
    caption->setGeometry(8, 8, 80, 20);
    clock->setGeometry(96, 8, 80, 20);
    QLabel* minutes = nullptr;
    QLabel* seconds = nullptr;
    if (counting) {
        minutes = new QLabel(central);
        seconds = new QLabel(central);
        minutes->setGeometry(96, 40, 40, 20);
        seconds->setGeometry(136, 40, 40, 20);
    }
    window.setCentralWidget(central);
    window.resize(352, 180);
    int left = 30 * 60;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, clock, [clock, minutes, seconds, &left] {
        clock->setText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
        if (minutes && left > 0) {
            --left;
            minutes->setText(QString::number(left / 60));
            seconds->setText(QString::number(left % 60));
        }
    });
    timer.start(1000);
    window.show();
    return app.exec();
}
