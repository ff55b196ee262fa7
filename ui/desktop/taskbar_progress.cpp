// SPDX-License-Identifier: MIT
#include "ui/desktop/taskbar_progress.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>

namespace ui {

namespace {

// A pixel of the widest bar a taskbar button draws.
constexpr double kVisibleStep = 1.0 / 200;
constexpr qint64 kLeastGapMs = 1000;

} // namespace

TaskbarProgress::TaskbarProgress(QWidget* window)
    : TaskbarProgress(window, createTaskbarPlatform(window))
{}

TaskbarProgress::TaskbarProgress(QWidget* window, std::unique_ptr<Platform> platform)
    : QObject(window), m_platform(std::move(platform))
{
    m_pending.setSingleShot(true);
    m_pending.setTimerType(Qt::PreciseTimer);
    connect(&m_pending, &QTimer::timeout, this, &TaskbarProgress::send);
}

// A dock may keep showing what it last heard after the program has gone.
TaskbarProgress::~TaskbarProgress()
{
    if (m_platform && m_sentLook != TaskbarLook::None)
        m_platform->show(TaskbarLook::None, 0);
}

void TaskbarProgress::showProgress(double passed)
{
    update(TaskbarLook::Progress, std::clamp(passed, 0.0, 1.0));
}

void TaskbarProgress::showAttention()
{
    update(TaskbarLook::Attention, 1);
}

void TaskbarProgress::clear()
{
    update(TaskbarLook::None, 0);
}

void TaskbarProgress::update(TaskbarLook look, double passed)
{
    m_look = look;
    m_passed = passed;
    if (!m_platform)
        return;
    if (look != m_sentLook) {
        // A new look goes out at once; what the same event asks next goes with it.
        m_pending.start(0);
        return;
    }
    const bool moved = std::abs(passed - m_sentPassed) >= kVisibleStep ||
                       (passed != m_sentPassed && (passed == 1 || passed == 0));
    if (look != TaskbarLook::Progress || !moved) {
        m_pending.stop();
        return;
    }
    if (!m_pending.isActive()) {
        const qint64 since = m_sinceSent.isValid() ? m_sinceSent.elapsed() : kLeastGapMs;
        m_pending.start(int(std::max<qint64>(0, kLeastGapMs - since)));
    }
}

void TaskbarProgress::send()
{
    m_platform->show(m_look, m_passed);
    m_sentLook = m_look;
    m_sentPassed = m_passed;
    m_sinceSent.start();
}

} // namespace ui
