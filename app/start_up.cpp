// SPDX-License-Identifier: MIT
#include "start_up.h"

#include "platform_choice.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QList>
#include <QMutex>
#include <QStringList>
#include <QThread>
#include <QWaitCondition>
#include <QWindow>

#ifndef Q_OS_WIN
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>
#endif

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace start_up {

namespace {

// The time on the kernel's own monotonic clock. A library preloaded to speed up or set back
// the process's clocks (libfaketime, for one) answers the C library's clock calls, and the
// watch would give up long before the real deadline; the system call itself it leaves alone.
std::chrono::nanoseconds realMonotonicTime()
{
#ifdef Q_OS_WIN
    return std::chrono::steady_clock::now().time_since_epoch();
#else
    timespec now{};
    syscall(SYS_clock_gettime, CLOCK_MONOTONIC, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
#endif
}

// What the guard says, made before Qt runs, and the handler that was there before it. Where
// Wayland was to be tried, the line for a machine that lacks Qt's Wayland plugin as well.
QByteArray triedLine;
QByteArray noWaylandPluginLine;
QtMessageHandler earlierHandler = nullptr;

struct HeldMessage
{
    QtMsgType type;
    QByteArray category;
    QString text;
};
QList<HeldMessage>* heldMessages = nullptr;

void holdOrEnd(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        const bool noPlugin =
            !noWaylandPluginLine.isEmpty() && platform_choice::listsNoWaylandPlugin(text);
        std::fputs(noPlugin ? noWaylandPluginLine.constData() : triedLine.constData(), stderr);
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }
    if (heldMessages)
        heldMessages->append(
            {type, context.category ? QByteArray(context.category) : QByteArray(), text});
}

// The platform, displays and sockets Qt tries, as "platform \"xcb\", DISPLAY=\":1\"".
QByteArray whatIsTried(const environment::CommandLine& commandLine)
{
    QList<QByteArray> tried;
    QByteArray platform = commandLine.platform.value_or(QByteArray());
    if (platform.isEmpty())
        platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty())
        tried << "platform \"" + platform + '"';
    const QByteArray display = commandLine.display.value_or(QByteArray());
    if (!display.isEmpty())
        tried << "-display \"" + display + '"';
    else if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        tried << "DISPLAY=\"" + qgetenv("DISPLAY") + '"';
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        tried << "WAYLAND_DISPLAY=\"" + qgetenv("WAYLAND_DISPLAY") + '"';
    if (tried.isEmpty())
        tried << "the default platform";
    return tried.join(", ");
}

} // namespace

PlatformGuard::PlatformGuard(const environment::CommandLine& commandLine)
{
    const QByteArray tried = whatIsTried(commandLine);
    triedLine =
        "soravel: cannot open a window: no display could be reached (tried " + tried + ")\n";
    // The package's name is Debian's, the same on each release.
    if (platform_choice::waylandTried(commandLine))
        noWaylandPluginLine = "soravel: cannot open a window: Qt's Wayland platform plugin is "
                              "missing; install the package qt6-wayland (tried " +
                              tried + ")\n";
    heldMessages = new QList<HeldMessage>;
    earlierHandler = qInstallMessageHandler(holdOrEnd);
}

PlatformGuard::~PlatformGuard()
{
    // A platform that opens without a screen (linuxfb without a framebuffer) has Qt abort
    // at the first window.
    if (QGuiApplication::screens().isEmpty())
        holdOrEnd(QtFatalMsg, QMessageLogContext(), QString());
    qInstallMessageHandler(earlierHandler);
    const QList<HeldMessage> held = std::move(*heldMessages);
    delete std::exchange(heldMessages, nullptr);
    for (const HeldMessage& message : held) {
        const QMessageLogContext context(nullptr, 0, nullptr,
                                         message.category.isEmpty() ? nullptr
                                                                    : message.category.constData());
        if (earlierHandler)
            earlierHandler(message.type, context, message.text);
    }
}

bool threadsCanStart()
{
    // Qt says in its own words why a thread failed; the line said instead is the program's.
    const QtMessageHandler earlier =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    std::atomic<bool> ran{false};
    QThread* thread = QThread::create([&ran] { ran = true; });
    thread->start();
    thread->wait();
    delete thread;
    qInstallMessageHandler(earlier);
    return ran;
}

void endWithoutWindow(const char* reason)
{
    std::fprintf(stderr, "soravel: the main window could not be shown (%s)\n", reason);
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

// The watching thread and the filter that tells it when a window has come.
class FirstWindowWatch::Watcher : public QObject
{
public:
    explicit Watcher(int seconds) : m_deadline(realMonotonicTime() + std::chrono::seconds(seconds))
    {
        m_thread.reset(QThread::create([this] { watch(); }));
        // It only waits: a small stack keeps it from taking the memory of a tight start.
        m_thread->setStackSize(256 * 1024);
        m_thread->start();
    }
    ~Watcher() override
    {
        stop();
        m_thread->wait();
    }
    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;

    bool started() const { return m_thread->isRunning() || m_thread->isFinished(); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose) {
            auto* window = qobject_cast<QWindow*>(watched);
            if (window && window->isExposed()) {
                QCoreApplication::instance()->removeEventFilter(this);
                stop();
            }
        }
        return false;
    }

private:
    void stop()
    {
        const QMutexLocker lock(&m_mutex);
        m_shown = true;
        m_wake.wakeAll();
    }

    void watch()
    {
        QMutexLocker lock(&m_mutex);
        // The deadline is asked of the kernel's monotonic clock itself: a wait can end early
        // where the clocks are tampered with (libfaketime), and that is no reason to end.
        while (!m_shown) {
            if (realMonotonicTime() >= m_deadline)
                endWithoutWindow("nothing came on screen in time");
            if (!m_wake.wait(&m_mutex, QDeadlineTimer(std::chrono::milliseconds(250))))
                QThread::msleep(50);
        }
    }

    std::chrono::nanoseconds m_deadline;
    QMutex m_mutex;
    QWaitCondition m_wake;
    bool m_shown = false;
    std::unique_ptr<QThread> m_thread;
};

FirstWindowWatch::FirstWindowWatch(int seconds) : m_watcher(std::make_unique<Watcher>(seconds)) {}

FirstWindowWatch::~FirstWindowWatch() = default;

void FirstWindowWatch::watchWindows()
{
    QCoreApplication::instance()->installEventFilter(m_watcher.get());
}

bool FirstWindowWatch::started() const
{
    return m_watcher->started();
}

} // namespace start_up
