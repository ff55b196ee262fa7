// SPDX-License-Identifier: MIT
#include "ui/desktop/caret_blink.h"

#include "logic/xsettings.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QStyleHints>

#include <limits>
#include <utility>

namespace ui {

namespace {

// Below zero, Qt's flash time is the platform's own again.
constexpr int kPlatformFlashTime = -1;
// GTK's bounds: no blink is shorter than this, and a timeout of this many seconds or more
// never ends.
constexpr qint32 kShortestFlashTime = 100;
constexpr qint32 kEndlessTimeout = std::numeric_limits<qint32>::max() / 1000;

// Every text box with the focus takes a new flash time at once: a flash time of 0 stops its
// blink timer and leaves the caret shown.
void setFlashTime(int milliseconds)
{
    QGuiApplication::styleHints()->setCursorFlashTime(milliseconds);
}

int blinkingFlashTime(const CaretSettings& settings)
{
    return settings.flashTime.value_or(kPlatformFlashTime);
}

} // namespace

CaretSettings caretSettingsFromXSettings(QByteArrayView property)
{
    CaretSettings settings;
    if (const auto blinks = logic::xsettingsInteger(property, "Net/CursorBlink"))
        settings.blinks = *blinks != 0;
    if (const auto time = logic::xsettingsInteger(property, "Net/CursorBlinkTime");
        time && *time >= kShortestFlashTime)
        settings.flashTime = time;
    if (const auto timeout = logic::xsettingsInteger(property, "Gtk/CursorBlinkTimeout");
        timeout && *timeout > 0) {
        if (*timeout >= kEndlessTimeout)
            settings.blinkFor.reset();
        else
            settings.blinkFor = std::chrono::seconds(*timeout);
    }
    return settings;
}

CaretBlink::CaretBlink(QObject* parent, logic::ElapsedClock clock, SettingsSource desktop)
    : QObject(parent), m_clock(std::move(clock)), m_desktop(std::move(desktop)),
      m_quietSince(m_clock())
{
    QCoreApplication::instance()->installEventFilter(this);
}

CaretBlink::~CaretBlink()
{
    // The boxes of windows that stay open blink as the desktop has them, without a rest.
    const CaretSettings settings = m_settings.value_or(CaretSettings{});
    setFlashTime(settings.blinks ? blinkingFlashTime(settings) : 0);
}

void CaretBlink::onSecond()
{
    const std::chrono::milliseconds now = m_clock();
    if (!m_settings || m_askDesktop) {
        m_askDesktop = false;
        m_settings = m_desktop();
        follow(*m_settings);
    }
    if (std::exchange(m_pressed, false))
        m_quietSince = now;
    if (m_resting || !m_settings->blinkFor || now - m_quietSince < *m_settings->blinkFor)
        return;
    rest();
}

void CaretBlink::follow(const CaretSettings& settings)
{
    if (!settings.blinks) {
        rest();
        return;
    }
    m_resting = false;
    setFlashTime(blinkingFlashTime(settings));
}

void CaretBlink::rest()
{
    m_resting = true;
    setFlashTime(0);
}

bool CaretBlink::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
        m_pressed = true;
        if (m_resting) {
            // The caret blinks before the key reaches its box, as the settings last read
            // have it; the desktop is asked again on the next second, off the key's way.
            m_askDesktop = true;
            if (m_settings && m_settings->blinks) {
                m_quietSince = m_clock();
                m_resting = false;
                setFlashTime(blinkingFlashTime(*m_settings));
            }
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ui
