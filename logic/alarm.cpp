// SPDX-License-Identifier: MIT
#include "alarm.h"

#include <algorithm>
#include <utility>

namespace logic {

using std::chrono::milliseconds;

Alarm::Alarm(ElapsedClock clock) : m_clock(std::move(clock)) {}

// Raising an already raised alarm restarts its five minutes and forgets earlier plays, so a play
// is due at once.
void Alarm::raise()
{
    m_raised = true;
    m_playing = false;
    m_raisedAt = m_clock();
    m_lastPlayEndedAt.reset();
}

std::optional<milliseconds> Alarm::nextPlayAt() const
{
    if (!m_raised)
        return std::nullopt;
    milliseconds at = m_raisedAt;
    // An unreported end is assumed at the longest play: started at 0 s, the next is due at 60 + 25
    // = 85 s.
    if (m_playing)
        at = m_playStartedAt + kLongestPlay + kPause;
    else if (m_lastPlayEndedAt)
        at = *m_lastPlayEndedAt + kPause;
    // No play starts once the alarm has sounded for its five minutes.
    if (at >= m_raisedAt + kSoundsFor)
        return std::nullopt;
    // A play that ended 274 s after the raise is followed by one at 299 s; an end at 275 s is not.
    return at;
}

bool Alarm::playDue() const
{
    const std::optional<milliseconds> at = nextPlayAt();
    return at && m_clock() >= *at;
}

std::optional<milliseconds> Alarm::untilNextPlay() const
{
    const std::optional<milliseconds> at = nextPlayAt();
    if (!at)
        return std::nullopt;
    const milliseconds now = m_clock();
    // An overdue play gives zero, not a negative wait.
    return now >= *at ? milliseconds(0) : *at - now;
}

void Alarm::playStarted()
{
    m_playing = true;
    m_playStartedAt = m_clock();
}

void Alarm::playEnded()
{
    // An end arriving after raise() or take() cleared the flag is ignored; noted after a new
    // raise(), it would delay the first play.
    if (!m_playing)
        return;
    m_playing = false;
    // A play lost for good ended, as far as the pause goes, when it was given up on.
    m_lastPlayEndedAt = std::min(m_clock(), m_playStartedAt + kLongestPlay);
}

bool Alarm::take(AlarmInput input)
{
    if (!m_raised || !answersAlarm(input))
        return false;
    m_raised = false;
    m_playing = false;
    return true;
}

bool answersAlarm(AlarmInput input)
{
    switch (input) {
    case AlarmInput::KeyPress:
    case AlarmInput::MousePress:
    case AlarmInput::StopChosen:
    case AlarmInput::NotificationDismissed:
    case AlarmInput::NotificationClicked:
    case AlarmInput::CountdownStarted:
    case AlarmInput::Quit:
        return true;
    case AlarmInput::WindowActivated:
    case AlarmInput::NotificationExpired:
        return false;
    }
    // Reached only by a value outside the enum, which answers nothing.
    return false;
}

} // namespace logic
