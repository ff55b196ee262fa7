// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

#include <memory>

// The ends that come from outside the program: on the POSIX systems SIGTERM (a logout, kill),
// SIGINT (Ctrl+C in a terminal) and SIGHUP (the terminal went away); on Windows the console's
// control events, where the program has a console at all (the end of the Windows session Qt
// meets itself). Each is to end the run as closing the main window does: the alarm answered,
// its notification withdrawn, the dock cleared, the one-instance lock let go. Then the process
// ends as the request asked, so that whoever sent it sees it obeyed (a shell reports 143 for
// SIGTERM). One platform's side in session_end_posix.cpp, the other's in session_end_win.cpp.
namespace session_end {

// While it lives (the application must exist), a request from outside emits requested() on
// the main thread, once. A second request while the first is still being carried out ends
// the process at once. A signal the program was started with ignored (nohup) stays ignored.
class Watch : public QObject
{
    Q_OBJECT
public:
    Watch();
    ~Watch() override;
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

signals:
    void requested();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Once the run is over and everything is put away: when it ended on a request from outside,
// ends the process as that request asked; otherwise returns.
void finishProcess();

} // namespace session_end
