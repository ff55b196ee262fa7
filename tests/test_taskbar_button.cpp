// SPDX-License-Identifier: MIT
// The main window's taskbar button on Windows: which ITaskbarList3 calls reach a stand-in for
// the taskbar, on which window, with which values, through a countdown, its alarm and its
// answer, and a give-up; and that the system's own taskbar (Wine's stubs) takes them all.
// Runs on Qt's Windows platform: only there has the window a system window and a button.
#include "support/main_window_fixture.h"
#include "support/scripted_answers.h"
#include "ui/desktop/taskbar_progress_win.h"

#include <QTest>

#include <qt_windows.h>
#include <shobjidl.h>

using namespace Qt::StringLiterals;

namespace {

// Records the progress calls as "SetProgressValue(main, 500, 1000)"; the window is "main"
// when it is the main window's.
class StandInTaskbar : public ITaskbarList3
{
public:
    QStringList calls;
    HWND main = nullptr;

    QString window(HWND hwnd) const
    {
        return hwnd == main ? u"main"_s : QString::number(quintptr(hwnd), 16);
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        if (riid == IID_IUnknown || riid == IID_ITaskbarList || riid == IID_ITaskbarList2 ||
            riid == IID_ITaskbarList3) {
            *object = this;
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    ULONG STDMETHODCALLTYPE Release() override { return --m_references; }

    HRESULT STDMETHODCALLTYPE SetProgressValue(HWND hwnd, ULONGLONG done, ULONGLONG total) override
    {
        calls.append(u"SetProgressValue(%1, %2, %3)"_s.arg(window(hwnd)).arg(done).arg(total));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetProgressState(HWND hwnd, TBPFLAG flags) override
    {
        const QString state = flags == TBPF_NOPROGRESS ? u"none"_s
                              : flags == TBPF_NORMAL   ? u"normal"_s
                              : flags == TBPF_ERROR    ? u"error"_s
                              : flags == TBPF_PAUSED   ? u"paused"_s
                                                       : QString::number(int(flags));
        calls.append(u"SetProgressState(%1, %2)"_s.arg(window(hwnd), state));
        return S_OK;
    }

    // Whatever else the taskbar offers is noted by name only: the program should call none.
    HRESULT STDMETHODCALLTYPE HrInit() override { return other(u"HrInit"_s); }
    HRESULT STDMETHODCALLTYPE AddTab(HWND) override { return other(u"AddTab"_s); }
    HRESULT STDMETHODCALLTYPE DeleteTab(HWND) override { return other(u"DeleteTab"_s); }
    HRESULT STDMETHODCALLTYPE ActivateTab(HWND) override { return other(u"ActivateTab"_s); }
    HRESULT STDMETHODCALLTYPE SetActiveAlt(HWND) override { return other(u"SetActiveAlt"_s); }
    HRESULT STDMETHODCALLTYPE MarkFullscreenWindow(HWND, WINBOOL) override
    {
        return other(u"MarkFullscreenWindow"_s);
    }
    HRESULT STDMETHODCALLTYPE RegisterTab(HWND, HWND) override { return other(u"RegisterTab"_s); }
    HRESULT STDMETHODCALLTYPE UnregisterTab(HWND) override { return other(u"UnregisterTab"_s); }
    HRESULT STDMETHODCALLTYPE SetTabOrder(HWND, HWND) override { return other(u"SetTabOrder"_s); }
    HRESULT STDMETHODCALLTYPE SetTabActive(HWND, HWND, DWORD) override
    {
        return other(u"SetTabActive"_s);
    }
    HRESULT STDMETHODCALLTYPE ThumbBarAddButtons(HWND, UINT, LPTHUMBBUTTON) override
    {
        return other(u"ThumbBarAddButtons"_s);
    }
    HRESULT STDMETHODCALLTYPE ThumbBarUpdateButtons(HWND, UINT, LPTHUMBBUTTON) override
    {
        return other(u"ThumbBarUpdateButtons"_s);
    }
    HRESULT STDMETHODCALLTYPE ThumbBarSetImageList(HWND, HIMAGELIST) override
    {
        return other(u"ThumbBarSetImageList"_s);
    }
    HRESULT STDMETHODCALLTYPE SetOverlayIcon(HWND, HICON, LPCWSTR) override
    {
        return other(u"SetOverlayIcon"_s);
    }
    HRESULT STDMETHODCALLTYPE SetThumbnailTooltip(HWND, LPCWSTR) override
    {
        return other(u"SetThumbnailTooltip"_s);
    }
    HRESULT STDMETHODCALLTYPE SetThumbnailClip(HWND, RECT*) override
    {
        return other(u"SetThumbnailClip"_s);
    }

    ULONG references() const { return m_references; }

private:
    HRESULT other(const QString& name)
    {
        calls.append(name);
        return S_OK;
    }
    ULONG m_references = 1;
};

HWND handle(QWidget& window)
{
    return reinterpret_cast<HWND>(window.winId());
}

// What Explorer sends a window once its taskbar button exists.
void buttonCreated(QWidget& window)
{
    SendMessageW(handle(window), RegisterWindowMessageW(L"TaskbarButtonCreated"), 0, 0);
}

} // namespace

class TestTaskbarButton : public QObject
{
    Q_OBJECT
private slots:
    void countdownAlarmAnswerAndGiveUp();
    void systemTaskbarTakesEveryCall();
};

void TestTaskbarButton::countdownAlarmAnswerAndGiveUp()
{
    StandInTaskbar taskbar;
    ui::setTaskbarListSource([&taskbar] {
        taskbar.AddRef();
        return static_cast<ITaskbarList3*>(&taskbar);
    });
    {
        MainWindow w;
        taskbar.main = handle(w.window);
        ScriptedAnswers user;

        // Before Explorer has made the button, nothing can reach it.
        w.start(u"1"_s);
        QTest::qWait(50);
        QCOMPARE(taskbar.calls, QStringList());
        // A message for another window is not the main window's button.
        QWidget other;
        other.show();
        buttonCreated(other);
        QCOMPARE(taskbar.calls, QStringList());
        buttonCreated(w.window);
        QCOMPARE(taskbar.calls, (QStringList{u"SetProgressState(main, normal)"_s,
                                             u"SetProgressValue(main, 0, 1000)"_s}));

        taskbar.calls.clear();
        w.tick(30);
        QTRY_COMPARE_WITH_TIMEOUT(taskbar.calls,
                                  QStringList{u"SetProgressValue(main, 500, 1000)"_s}, 1500);
        taskbar.calls.clear();
        w.tick(30);
        QTRY_COMPARE_WITH_TIMEOUT(taskbar.calls,
                                  (QStringList{u"SetProgressValue(main, 1000, 1000)"_s,
                                               u"SetProgressState(main, error)"_s}),
                                  500);
        // Red until the alarm is answered.
        taskbar.calls.clear();
        w.tick(3);
        QTest::qWait(1100);
        QCOMPARE(taskbar.calls, QStringList());
        QTest::keyClick(&w.window, Qt::Key_Shift);
        QTRY_COMPARE_WITH_TIMEOUT(taskbar.calls, QStringList{u"SetProgressState(main, none)"_s},
                                  500);

        // Given up: the bar goes, with no red.
        taskbar.calls.clear();
        w.start(u"5"_s);
        QTRY_COMPARE_WITH_TIMEOUT(taskbar.calls,
                                  (QStringList{u"SetProgressState(main, normal)"_s,
                                               u"SetProgressValue(main, 0, 1000)"_s}),
                                  500);
        taskbar.calls.clear();
        w.tick(2);
        QTRY_COMPARE_WITH_TIMEOUT(taskbar.calls, QStringList{u"SetProgressValue(main, 7, 1000)"_s},
                                  1500);
        taskbar.calls.clear();
        user.answers.enqueue(ui::Answer::Ok);
        w.giveUpButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(taskbar.calls, QStringList{u"SetProgressState(main, none)"_s},
                                  500);
    }
    // The window let the taskbar go with it.
    QCOMPARE(taskbar.references(), ULONG(1));
    ui::setTaskbarListSource({});
}

void TestTaskbarButton::systemTaskbarTakesEveryCall()
{
    // The system's taskbar is there to be reached (under Wine: its stubs).
    ITaskbarList3* system = nullptr;
    QVERIFY(SUCCEEDED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER,
                                       IID_ITaskbarList3, reinterpret_cast<void**>(&system))));
    system->Release();
    MainWindow w;
    ScriptedAnswers user;
    buttonCreated(w.window);
    w.start(u"1"_s);
    w.tick(30);
    QTest::qWait(1100);
    w.tick(30);
    QTest::qWait(100);
    QTest::keyClick(&w.window, Qt::Key_Shift);
    w.start(u"1"_s);
    w.tick();
    user.answers.enqueue(ui::Answer::Ok);
    w.giveUpButton()->click();
    QTest::qWait(100);
    QCOMPARE(w.remaining(), u"0/0"_s);
}

QTEST_MAIN(TestTaskbarButton)
#include "test_taskbar_button.moc"
