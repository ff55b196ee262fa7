// SPDX-License-Identifier: MIT
#include "ui/desktop/xsettings_manager.h"

#include <QByteArray>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace ui {

namespace {

struct FreeReply
{
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

// The property is a few hundred bytes; a manager that publishes more than this is not
// read past it.
constexpr std::uint32_t kMostWords = 64 * 1024;

// Only an atom that exists: where no manager has ever run, nothing is made for it.
xcb_intern_atom_cookie_t askForAtom(xcb_connection_t* connection, const QByteArray& name)
{
    return xcb_intern_atom(connection, 1, name.size(), name.constData());
}

xcb_atom_t atom(xcb_connection_t* connection, xcb_intern_atom_cookie_t cookie)
{
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The screen of the display's name (":0.1" is screen 1); the first where it names none.
int screenNumber()
{
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype colon = display.lastIndexOf(':');
    const qsizetype dot = display.indexOf('.', colon + 1);
    if (colon < 0 || dot < 0)
        return 0;
    bool ok = false;
    const int screen = display.mid(dot + 1).toInt(&ok);
    return ok && screen >= 0 ? screen : 0;
}

QByteArray settingsProperty(xcb_connection_t* connection)
{
    // Both asked for before either answer is waited for.
    const xcb_intern_atom_cookie_t selectionCookie =
        askForAtom(connection, "_XSETTINGS_S" + QByteArray::number(screenNumber()));
    const xcb_intern_atom_cookie_t settingsCookie =
        askForAtom(connection, QByteArrayLiteral("_XSETTINGS_SETTINGS"));
    const xcb_atom_t selection = atom(connection, selectionCookie);
    const xcb_atom_t settings = atom(connection, settingsCookie);
    if (selection == XCB_ATOM_NONE || settings == XCB_ATOM_NONE)
        return {};
    const Reply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, selection), nullptr));
    if (!owner || owner->owner == XCB_WINDOW_NONE)
        return {};
    // The manager may go at any moment: its window's error is taken here, where Qt would
    // only report it.
    xcb_generic_error_t* error = nullptr;
    const Reply<xcb_get_property_reply_t> property(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, owner->owner, settings, settings, 0, kMostWords), &error));
    std::free(error);
    if (!property || property->format != 8 || property->type != settings)
        return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(property.get())),
                      xcb_get_property_value_length(property.get()));
}

} // namespace

QByteArray xsettingsManagerProperty()
{
    // The offscreen platform answers for X11 as well, without a connection.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return {};
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return {};
    return settingsProperty(connection);
}

} // namespace ui
