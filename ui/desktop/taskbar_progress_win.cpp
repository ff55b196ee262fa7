// SPDX-License-Identifier: MIT
// The Windows side of the taskbar progress: ITaskbarList3 on the window's taskbar button,
// once Explorer has said that the button exists.
#include "ui/desktop/taskbar_progress_win.h"
#include "ui/desktop/taskbar_progress.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

#include <qt_windows.h>
#include <shobjidl.h>

#include <cmath>
#include <utility>

namespace ui {

namespace {

constexpr ULONGLONG kSteps = 1000;

ITaskbarList3* systemTaskbarList()
{
    ITaskbarList3* list = nullptr;
    if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                                reinterpret_cast<void**>(&list))) ||
        !list)
        return nullptr;
    if (FAILED(list->HrInit())) {
        list->Release();
        return nullptr;
    }
    return list;
}

TaskbarListSource& taskbarListSource()
{
    static TaskbarListSource source = systemTaskbarList;
    return source;
}

class TaskbarButton : public TaskbarProgress::Platform, public QAbstractNativeEventFilter
{
public:
    explicit TaskbarButton(QWidget* window)
        : m_window(window), m_buttonCreated(RegisterWindowMessageW(L"TaskbarButtonCreated"))
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    ~TaskbarButton() override
    {
        if (QCoreApplication* app = QCoreApplication::instance())
            app->removeNativeEventFilter(this);
        if (m_list)
            m_list->Release();
    }

    TaskbarButton(const TaskbarButton&) = delete;
    TaskbarButton& operator=(const TaskbarButton&) = delete;

    void show(TaskbarLook look, double passed) override
    {
        m_look = look;
        m_passed = passed;
        apply();
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "windows_generic_MSG" || m_buttonCreated == 0 || !m_window)
            return false;
        const auto* msg = static_cast<const MSG*>(message);
        if (msg->message != m_buttonCreated ||
            msg->hwnd != reinterpret_cast<HWND>(m_window->internalWinId()))
            return false;
        // The button is new (the window was shown, or Explorer started again) and shows
        // nothing yet; the interface works only from now on.
        if (!m_list)
            m_list = taskbarListSource()();
        m_buttonLook = TaskbarLook::None;
        apply();
        return false;
    }

private:
    void apply()
    {
        if (!m_list || !m_window)
            return;
        const auto hwnd = reinterpret_cast<HWND>(m_window->internalWinId());
        if (!hwnd)
            return;
        const bool newLook = m_look != m_buttonLook;
        switch (m_look) {
        case TaskbarLook::None:
            if (newLook)
                m_list->SetProgressState(hwnd, TBPF_NOPROGRESS);
            break;
        case TaskbarLook::Progress:
            if (newLook)
                m_list->SetProgressState(hwnd, TBPF_NORMAL);
            m_list->SetProgressValue(hwnd, ULONGLONG(std::lround(m_passed * kSteps)), kSteps);
            break;
        case TaskbarLook::Attention:
            // The whole bar in red until the user answers.
            if (newLook) {
                m_list->SetProgressValue(hwnd, kSteps, kSteps);
                m_list->SetProgressState(hwnd, TBPF_ERROR);
            }
            break;
        }
        m_buttonLook = m_look;
    }

    QPointer<QWidget> m_window;
    const UINT m_buttonCreated;
    ITaskbarList3* m_list = nullptr;
    TaskbarLook m_look = TaskbarLook::None;
    double m_passed = 0;
    // What the button shows.
    TaskbarLook m_buttonLook = TaskbarLook::None;
};

} // namespace

std::unique_ptr<TaskbarProgress::Platform> createTaskbarPlatform(QWidget* window)
{
    // Only Qt's Windows platform gives the window a system window and a taskbar button.
    if (QGuiApplication::platformName() != QLatin1String("windows"))
        return nullptr;
    return std::make_unique<TaskbarButton>(window);
}

void setTaskbarListSource(TaskbarListSource source)
{
    taskbarListSource() = source ? std::move(source) : systemTaskbarList;
}

} // namespace ui
