// SPDX-License-Identifier: MIT
#pragma once

#include "logic/countdown.h"

#include <chrono>
#include <optional>

namespace logic {

// What may reach a raised alarm from the user, the desktop or the window itself.
enum class AlarmInput
{
    KeyPress,              // in any of the program's windows
    MousePress,            // in any of the program's windows, or on its notification icon
    StopChosen,            // the notification's stop action
    NotificationDismissed, // the user closed the notification
    NotificationClicked,   // the notification itself (Windows' balloon)
    CountdownStarted,      // a new countdown, from the window or from the notification
    Quit,                  // the main window closed
    WindowActivated,       // focus, given by the window manager or by the activation at zero
    NotificationExpired,   // the notification server took the notification away by itself
};

// The alarm at zero, without the sound: it is raised when a countdown reaches zero and
// stays raised until the user answers it. While raised it asks for the sound again a pause
// after each play has ended, never while one plays, and for five minutes at most; after
// that it stays raised, silently. A play that never reports its end counts as ended after a
// minute, so that a stuck sound system cannot silence the alarm for good.
class Alarm
{
public:
    static constexpr std::chrono::milliseconds kPause{25'000};
    static constexpr std::chrono::milliseconds kSoundsFor{300'000};
    static constexpr std::chrono::milliseconds kLongestPlay{60'000};

    explicit Alarm(ElapsedClock clock);

    void raise();
    bool isRaised() const { return m_raised; }

    // Whether the sound is to start now; the caller starts it and says so with playStarted().
    bool playDue() const;
    void playStarted();
    void playEnded();
    // How long until playDue() can turn true; nothing while no play can come any more.
    std::optional<std::chrono::milliseconds> untilNextPlay() const;

    // True when the input answered the raised alarm: this happens once per raise.
    bool take(AlarmInput input);

private:
    std::optional<std::chrono::milliseconds> nextPlayAt() const;

    ElapsedClock m_clock;
    bool m_raised = false;
    bool m_playing = false;
    std::chrono::milliseconds m_raisedAt{};
    std::chrono::milliseconds m_playStartedAt{};
    std::optional<std::chrono::milliseconds> m_lastPlayEndedAt;
};

// Whether an input counts as the user's answer to the alarm.
bool answersAlarm(AlarmInput input);

} // namespace logic
