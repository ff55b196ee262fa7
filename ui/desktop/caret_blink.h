// SPDX-License-Identifier: MIT
#pragma once

#include "logic/countdown.h"

#include <QByteArrayView>
#include <QObject>

#include <chrono>
#include <functional>
#include <optional>

namespace ui {

// What the desktop asks of the text caret.
struct CaretSettings
{
    // Whether it blinks at all.
    bool blinks = true;
    // One whole blink, shown and hidden, in milliseconds; none where the desktop leaves it to
    // Qt, which asks the platform (on Windows, the caret blink time of the Control Panel).
    std::optional<int> flashTime;
    // How long the caret blinks after the last key or mouse press before it rests; none for
    // ever. GTK's default, which Windows, with no such setting, gets as well.
    std::optional<std::chrono::milliseconds> blinkFor = std::chrono::seconds(10);
};

// The caret settings an X desktop's settings manager publishes in its XSETTINGS property
// (Net/CursorBlink, Net/CursorBlinkTime and GTK's Gtk/CursorBlinkTimeout), read as GTK reads
// them; what the property leaves out, or holds out of range, keeps its default.
CaretSettings caretSettingsFromXSettings(QByteArrayView property);

// The desktop's caret settings, asked for now: on X11 from the desktop's settings manager,
// where one runs; the defaults elsewhere. In the sibling file the build chooses.
CaretSettings desktopCaretSettings();

// The caret of every text box of the program, blinking as the desktop has it, but not for
// ever: once the desktop's blink timeout has passed without a key or mouse press in any of
// the program's windows, the caret stays shown and still, and the program has no blink to
// wake for while it waits; the next key or mouse press sets it blinking again. GTK's text
// boxes rest the same way.
//
// The window that owns it calls onSecond() from its one-second timer, so that watching the
// time costs no wake of its own. Qt keeps the caret's blink for the whole application (its
// cursor flash time), so one CaretBlink serves all the program's windows; the desktop is
// asked again each time the caret wakes, so that a change there shows from then on.
class CaretBlink : public QObject
{
public:
    using SettingsSource = std::function<CaretSettings()>;

    CaretBlink(QObject* parent, logic::ElapsedClock clock,
               SettingsSource desktop = desktopCaretSettings);
    ~CaretBlink() override;
    CaretBlink(const CaretBlink&) = delete;
    CaretBlink& operator=(const CaretBlink&) = delete;

    // One of the window's seconds: the first applies the desktop's settings, a later one
    // puts the caret to rest once the timeout has passed without input.
    void onSecond();
    bool isResting() const { return m_resting; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow(const CaretSettings& settings);
    void rest();

    logic::ElapsedClock m_clock;
    SettingsSource m_desktop;
    std::optional<CaretSettings> m_settings;
    std::chrono::milliseconds m_quietSince;
    // A key or mouse press since the last second.
    bool m_pressed = false;
    // Input ended a rest: the desktop is asked again on the next second.
    bool m_askDesktop = false;
    bool m_resting = false;
};

} // namespace ui
