// SPDX-License-Identifier: MIT
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <memory>

class QWidget;

namespace ui {

// What a window's taskbar button or dock icon shows of the task it runs.
enum class TaskbarLook
{
    None,      // nothing of the task
    Progress,  // how much of it is done
    Attention, // it has ended and waits for the user
};

// Progress on a window's taskbar button (Windows) or dock icon (the docks and task managers
// that read the Unity launcher entry: KDE Plasma's, Dash to Dock, Ubuntu's dock, Plank), so
// that the time left shows while the window is covered or minimised.
//
// The window says what to show as often as it likes; the desktop hears of it only when the
// look changes, or when the value has moved by a step a bar on a button could show, and then
// at most once a second. Where the platform offers nothing, nothing happens.
class TaskbarProgress : public QObject
{
public:
    // The platform's side: shows a look on the window's button.
    class Platform
    {
    public:
        virtual ~Platform() = default;
        // passed: 0 to 1, for TaskbarLook::Progress.
        virtual void show(TaskbarLook look, double passed) = 0;
    };

    explicit TaskbarProgress(QWidget* window);
    TaskbarProgress(QWidget* window, std::unique_ptr<Platform> platform);
    ~TaskbarProgress() override;

    // passed: the part of the task already done, 0 to 1.
    void showProgress(double passed);
    void showAttention();
    void clear();

private:
    void update(TaskbarLook look, double passed);
    void send();

    std::unique_ptr<Platform> m_platform;
    TaskbarLook m_look = TaskbarLook::None;
    double m_passed = 0;
    TaskbarLook m_sentLook = TaskbarLook::None;
    double m_sentPassed = 0;
    QElapsedTimer m_sinceSent;
    QTimer m_pending;
};

// Each platform's side, in the sibling file the build chooses.
std::unique_ptr<TaskbarProgress::Platform> createTaskbarPlatform(QWidget* window);

} // namespace ui
