// SPDX-License-Identifier: MIT
#include "form1.h"
#include "ui_form1.h"

#include "logic/minutes_text.h"
#include "ui/access/announcement.h"
#include "ui/access/screen_reader.h"
#include "ui/desktop/taskbar_progress.h"
#include "ui/desktop/window_manager.h"
#include "ui/widgets/digit_key_filter.h"
#include "ui/widgets/fitting.h"
#include "ui/widgets/japanese_ui.h"
#include "ui/widgets/keyboard.h"
#include "ui/widgets/message_box.h"
#include "ui/widgets/pictures.h"

#include <QApplication>
#include <QDateTime>
#include <QLayout>
#include <QShortcut>
#include <QTime>

#include <algorithm>
#include <utility>

namespace {

// The client area below the menu bar in the full layout, and the row of the remaining-time
// labels there (5280 x 2415 twips, row at 1920 twips).
constexpr int kClientWidth = 352;
constexpr int kFullClientHeight = 161;
constexpr int kRemainingRowTop = 128;

// How a screen reader user finds the time left, which no control shows them.
const QString kTimeLeftKey = QStringLiteral("F5 キーで残り時間を読み上げます。");

} // namespace

Form1::Form1(QWidget* parent) : Form1(logic::timeSinceBoot, parent) {}

Form1::Form1(logic::ElapsedClock clock, QWidget* parent)
    : Form1(std::move(clock), logic::localNow, parent)
{}

Form1::Form1(logic::ElapsedClock clock, logic::WallClock wallClock, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                              Qt::MSWindowsFixedSizeDialogHint),
      ui(std::make_unique<Ui::Form1>()), m_taskbar(new ui::TaskbarProgress(this)),
      m_countdown(clock), m_caretBlink(this, clock), m_alarm(this, m_taskbar, std::move(clock)),
      m_tally(std::move(wallClock))
{
    ui->setupUi(this);
    ui::useInstalledFormFamily(this);
    QFont title = ui->Label9->font();
    title.setPointSizeF(15.75);
    ui->Label9->setFont(title);
    ui::showPicture(ui->喫煙マーク, ui::Picture::SmokingMark);
    ui::showPicture(ui->禁煙マーク, ui::Picture::NoSmokingMark);
    ui::widenToText(ui->Label1, kClientWidth);
    // The labels rewritten every second keep their sizes, which spares Qt a look at the
    // window's layout after every change of their text, and fill their own background with
    // the window's plain colour: an opaque label is repainted alone, without the window and
    // the other controls beneath it, which halves what a second costs the program.
    for (QLabel* label : {ui->Label1, ui->Label3, ui->Label5}) {
        label->setFixedSize(label->size());
        label->setAutoFillBackground(true);
    }
    ui::fitIndicatorToHeight(ui->Check2);
    ui::fitCaptions(this);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setClientHeight(kFullClientHeight);
    ui::DigitKeyFilter::install(ui->禁煙時間分);
    ui::presentBoxOnFocus(ui->禁煙時間分);
    ui::nameWithCaption(ui->Label1, ui->Label7);
    ui::nameWithCaption(ui->Label3, ui->Label8, ui->Label4);
    ui::nameWithCaption(ui->Label5, nullptr, ui->Label6);
    ui::presentAsMinutesStepper(ui->VScroll1, ui->禁煙時間分);
    ui::openMenusFromKeyboard(ui->menubar);
    // Where the desktop keeps no program's window above the others, the option says so
    // rather than doing nothing.
    ui::offerStayingOnTop(ui->Check1, ui->menutuneni);
    setAccessibleDescription(kTimeLeftKey);
    showTally();

    // The timer is armed again from its own event, after the handler.
    connect(&Timer1, &QTimer::timeout, this, &Form1::onTimer1Timeout);
    connect(&Timer1, &QTimer::timeout, this, &Form1::armTimer1);
    connect(this, &Form1::alarmAnswered, this, &Form1::showTaskbarProgress);
    connect(ui->Command1, &QPushButton::clicked, this, &Form1::onCommand1Clicked);
    // Menu items that may put up a modal box run it from the event loop: whoever chose the
    // item (a screen reader's action call included) gets its answer before the box opens.
    connect(ui->menukinen, &QAction::triggered, this, &Form1::onCommand1Clicked,
            Qt::QueuedConnection);
    connect(ui->Command2, &QPushButton::clicked, this, &Form1::onCommand2Clicked);
    connect(ui->menukyousei, &QAction::triggered, this, &Form1::onMenukyouseiTriggered,
            Qt::QueuedConnection);
    connect(ui->menuend, &QAction::triggered, this, &Form1::onMenuendTriggered,
            Qt::QueuedConnection);
    connect(ui->Check1, &QCheckBox::toggled, this, &Form1::onCheck1Toggled);
    connect(ui->Check2, &QCheckBox::toggled, this, &Form1::onCheck2Toggled);
    connect(ui->Check2, &QCheckBox::clicked, this, &Form1::onCheck2Clicked);
    // The menu items have flipped their own marks already; the check boxes take the new value
    // and their handlers set the marks once more, to the same state.
    connect(ui->menutuneni, &QAction::triggered, ui->Check1, &QCheckBox::setChecked);
    connect(ui->menujikan, &QAction::triggered, this, &Form1::onMenujikanTriggered);
    connect(ui->menucost, &QAction::triggered, this, &Form1::costSimulatorRequested);
    connect(ui->menuver, &QAction::triggered, this, &Form1::versionDialogRequested);
    connect(ui->VScroll1, &QScrollBar::valueChanged, this, &Form1::onVScroll1ValueChanged);
    connect(ui->禁煙時間分, &QLineEdit::returnPressed, this, &Form1::onMinutesBoxReturnPressed);
    connect(&m_alarm, &ui::TimeUpAlarm::againRequested, this, &Form1::onNotificationAgainChosen);
    connect(&m_alarm, &ui::TimeUpAlarm::raised, this, &Form1::alarmRaised);
    connect(&m_alarm, &ui::TimeUpAlarm::answered, this, &Form1::alarmAnswered);
    // The one key that has a screen reader say the time left: in the strip as well, in the
    // program's other windows and in an open menu.
    auto* timeLeftKey = new QShortcut(QKeySequence(Qt::Key_F5), this);
    timeLeftKey->setContext(Qt::ApplicationShortcut);
    connect(timeLeftKey, &QShortcut::activated, this, &Form1::onTimeLeftKeyActivated);

    Timer1.setObjectName(QStringLiteral("Timer1"));
    Timer1.setTimerType(Qt::PreciseTimer);
    Timer1.setSingleShot(true);
    showClock();
    armTimer1();
}

Form1::~Form1()
{
    // Closing the window answers the alarm, while the window is still whole.
    m_alarm.take(logic::AlarmInput::Quit);
}

// The clock's "hh:mm:ss" (24 hours), written out digit by digit: QTime::toString would run
// the locale's date and time formatting every second for it.
void Form1::showClock()
{
    const QTime now = QTime::currentTime();
    QString text(8, u':');
    int at = 0;
    for (const int part : {now.hour(), now.minute(), now.second()}) {
        text[at] = QChar(u'0' + part / 10);
        text[at + 1] = QChar(u'0' + part % 10);
        at += 3;
    }
    ui->Label1->setText(text);
}

// For the turn of the wall clock's next second, whatever the clock was set to meanwhile. An
// event a little early shows the same second again and comes back at the turn. The
// countdown counts on its own clock, and keeps the whole seconds of a stall. The local
// clock's milliseconds are those of the clock since the epoch, as time zones differ by whole
// seconds; read so, they cost no time-zone lookup.
void Form1::armTimer1()
{
    const qint64 intoSecond = (QDateTime::currentMSecsSinceEpoch() % 1000 + 1000) % 1000;
    Timer1.start(1000 - int(intoSecond));
}

void Form1::onTimer1Timeout()
{
    showClock();
    m_caretBlink.onSecond();
    const int secondsBefore = m_countdown.secondsInAll();
    const logic::TickResult result = m_countdown.tick();
    if (result == logic::TickResult::NotRunning) {
        // The day may have changed since.
        showTally();
        return;
    }
    const bool reachedZero = result == logic::TickResult::ReachedZero;
    QString timeUp;
    if (reachedZero) {
        if (m_askingToGiveUp)
            ui::closeMessageBox(this);
        m_tally.addReachedZero(m_startedMinutes);
        timeUp = QStringLiteral("禁煙時間が終了しました。") +
                 logic::heldOffSentence(m_startedMinutes, m_tally);
        showCountdownLook(false, Layout::RestoreFull);
        showTally();
    } else if (const auto mark =
                   logic::minuteMarkReached(secondsBefore, m_countdown.secondsInAll())) {
        ui::announceOrTell(windowInUse(), QStringLiteral("残り %1 分です").arg(*mark));
    }
    showTimeLeft();
    m_taskbar->showProgress(m_countdown.fractionPassed());
    // Once the window has its idle look and its focus: the window forward, the beep, the
    // sound, the notification, the news for screen readers and the taskbar's attention.
    if (reachedZero)
        m_alarm.raise(timeUp);
}

// Where news of the countdown is said: in whichever of the program's windows is in use, or
// in this one. Never in a message box, whose text a screen reader reads as a whole.
QWidget* Form1::windowInUse()
{
    QWidget* active = QApplication::activeWindow();
    return active && !active->isModal() ? active : this;
}

// While no countdown runs, the time-left display tells the day's tally to whoever points at
// it or asks a screen reader about it; nothing on the screen changes.
void Form1::showTally()
{
    const QString tally = m_countdown.state() == logic::CountdownState::Running
                              ? QString()
                              : logic::todaySummary(m_tally);
    if (ui->Label3->toolTip() != tally)
        ui->Label3->setToolTip(tally);
    const QString description = tally.isEmpty() ? kTimeLeftKey : tally + u'\n' + kTimeLeftKey;
    if (ui->Label3->accessibleDescription() != description)
        ui->Label3->setAccessibleDescription(description);
}

// What the taskbar button shows once no alarm waits: the part of a running countdown that
// has passed, or nothing.
void Form1::showTaskbarProgress()
{
    if (m_countdown.state() == logic::CountdownState::Running)
        m_taskbar->showProgress(m_countdown.fractionPassed());
    else
        m_taskbar->clear();
}

void Form1::showTimeLeft()
{
    ui->Label3->setText(QString::number(m_countdown.minutes()));
    ui->Label5->setText(QString::number(m_countdown.seconds()));
}

// The controls that follow the countdown, set in the order the transitions have always set
// them: disabling the button that has the focus passes the focus on to the next control that
// can take it, and unchecking Check2 runs its handler.
void Form1::showCountdownLook(bool running, Layout layout)
{
    ui->禁煙マーク->setVisible(running);
    ui->喫煙マーク->setVisible(!running);
    ui->Command1->setEnabled(!running);
    ui->禁煙時間分->setEnabled(!running);
    ui->Command2->setEnabled(running);
    if (layout == Layout::RestoreFull) {
        showFullLayout();
        ui->Check2->setChecked(false);
    }
    ui->Check2->setEnabled(running);
    ui->menujikan->setEnabled(running);
    ui->menukinen->setEnabled(!running);
    ui->menukyousei->setEnabled(running);
}

void Form1::onCommand1Clicked()
{
    const QString text = ui->禁煙時間分->text();
    const std::optional<qint16> minutes = logic::readAbstinenceMinutes(text);
    if (!minutes) {
        ui::messageBox(this, QStringLiteral("１～999分の禁煙時間を指定してください"),
                       QStringLiteral("禁煙時間の入力"));
        ui->禁煙時間分->setText(QString());
        return;
    }

    // The old alarm ends before the new countdown begins, which is news enough.
    m_alarm.take(logic::AlarmInput::CountdownStarted);
    m_startedMinutes = *minutes;
    ++m_countdownsStarted;
    m_countdown.start(*minutes);
    // The time left waits for the next timer event.
    showCountdownLook(true);
    showTaskbarProgress();
    showTally();
    // Said last: the focus has moved on from the disabled button, and is said too.
    ui::announceOrTell(this, QStringLiteral("%1 分の禁煙を始めました").arg(*minutes));
}

QString Form1::timeLeftText() const
{
    // In whole seconds: right after a start the countdown holds N - 1 minutes and 60
    // seconds, which is N minutes.
    const int left = m_countdown.secondsInAll();
    return QStringLiteral("残り時間 %1 分 %2 秒").arg(left / 60).arg(left % 60);
}

void Form1::onTimeLeftKeyActivated()
{
    // Said in whichever of the program's windows the key was pressed. The key does not answer
    // the alarm: it asks about it.
    ui::announceOrTell(windowInUse(),
                       m_alarm.isRaised() ? ui::TimeUpAlarm::soundingText() : timeLeftText());
}

void Form1::giveUp()
{
    lastAnswer = 0;
    const quint64 askedAbout = m_countdownsStarted;
    m_askingToGiveUp = true;
    const ui::Answer answer =
        ui::messageBox(this, QStringLiteral("もう少し我慢できませんか？\r\n本当に断念しますか？"),
                       QStringLiteral("禁断症状？？？"), ui::Buttons::OkCancel, ui::Icon::Warning);
    m_askingToGiveUp = false;
    lastAnswer = static_cast<qint16>(answer);
    // A countdown that reached zero meanwhile is over, and one started since is not the one
    // asked about.
    const bool stillAsked =
        m_countdown.state() == logic::CountdownState::Running && m_countdownsStarted == askedAbout;
    if (answer != ui::Answer::Ok || !stillAsked) {
        // Cancelled, and the countdown asked about goes on: said so.
        if (stillAsked)
            ui::announceOrTell(this, QStringLiteral("禁煙を続けます。") + timeLeftText());
        return;
    }

    m_countdown.giveUp();
    showTaskbarProgress();
    showTimeLeft();
    // Neither the layout nor Check2's value changes here; the menu route sees to those.
    showCountdownLook(false);
    showTally();
    ui::announceOrTell(this, QStringLiteral("カウントダウンを強制解除しました。"));
}

void Form1::onCommand2Clicked()
{
    giveUp();
}

void Form1::onMenukyouseiTriggered()
{
    giveUp();
    if (!ui->menukyousei->isEnabled())
        ui->Check2->setChecked(false);
    // Once more whatever the value: after a confirmed give-up this brings back the smoking
    // mark, after a cancelled one it re-applies the layout in force.
    onCheck2Toggled();
}

void Form1::onCheck1Toggled(bool checked)
{
    ui::setStaysOnTop(this, checked);
    ui->menutuneni->setChecked(checked);
}

void Form1::showFullLayout()
{
    setClientHeight(kFullClientHeight);
    ui->Label9->setVisible(true);
    ui->Label10->setVisible(true);
    for (QLabel* label : {ui->Label3, ui->Label4, ui->Label5, ui->Label6, ui->Label8})
        label->move(label->x(), kRemainingRowTop);
}

void Form1::onCheck2Toggled()
{
    if (ui->Check2->isChecked()) {
        ui->禁煙マーク->setVisible(false);
        ui->喫煙マーク->setVisible(false);
        ui->Label9->setVisible(false);
        ui->Label10->setVisible(false);
        for (QLabel* label : {ui->Label3, ui->Label4, ui->Label5, ui->Label6, ui->Label8})
            label->move(label->x(), 0);
        setClientHeight(timeOnlyClientHeight());
        ui->menujikan->setChecked(true);
        ui::keepFocusOnWhatShows(ui->centralwidget);
        return;
    }

    showFullLayout();
    ui->menujikan->setChecked(false);
    const bool timeUp = m_countdown.minutes() == 0 && m_countdown.seconds() == 0;
    ui->喫煙マーク->setVisible(timeUp);
    ui->禁煙マーク->setVisible(!timeUp);
    ui::keepFocusOnWhatShows(ui->centralwidget);
}

void Form1::onCheck2Clicked()
{
    sayLayout();
}

void Form1::onMenujikanTriggered(bool checked)
{
    ui->Check2->setChecked(checked);
    sayLayout();
}

// The switch the user asked for; the strip shows no control that could say it.
void Form1::sayLayout()
{
    ui::announceOrTell(this,
                       ui->Check2->isChecked()
                           ? QStringLiteral("時間のみ表示にしました。表示メニューで元に戻せます。")
                           : QStringLiteral("すべての表示に戻しました。"));
}

// Just tall enough for the remaining time and the clock on the top row; whatever lies lower
// is cut off, the check boxes included, so the 表示 menu is the way back.
int Form1::timeOnlyClientHeight() const
{
    int height = 0;
    for (const QLabel* label :
         {ui->Label1, ui->Label3, ui->Label4, ui->Label5, ui->Label6, ui->Label7, ui->Label8})
        height = std::max(height, label->geometry().bottom() + 1);
    return height;
}

void Form1::setClientHeight(int height)
{
    // The fixed-size layout makes the window follow: the frame keeps its top-left corner.
    ui->centralwidget->setFixedSize(kClientWidth, height);
}

void Form1::onMenuendTriggered()
{
    lastAnswer = 0;
    const ui::Answer answer = ui::messageBox(this, QStringLiteral("　　　終了してよろしいですか？"),
                                             QStringLiteral("確認"), ui::Buttons::OkCancel);
    lastAnswer = static_cast<qint16>(answer);
    if (answer == ui::Answer::Ok)
        close();
}

// The same minutes once more, through the start button's own checks.
void Form1::onNotificationAgainChosen()
{
    ui->禁煙時間分->setText(QString::number(m_startedMinutes));
    onCommand1Clicked();
}

// Enter in the box starts, as the start button does.
void Form1::onMinutesBoxReturnPressed()
{
    onCommand1Clicked();
}

void Form1::onVScroll1ValueChanged(int value)
{
    ui->禁煙時間分->setText(QLatin1Char(' ') + QString::number(value));
}
