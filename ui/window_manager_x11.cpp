// SPDX-License-Identifier: MIT
// The native window calls on X11: the window property Qt has no call for. Stacking and
// attention go through Qt, which speaks the window manager's protocol itself.
#include "window_manager_native.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>

namespace ui::native {

bool setStaysOnTop(QWidget*, bool)
{
    return false;
}

bool keepAskingForAttention(QWidget*, bool)
{
    return false;
}

void keepOutOfTaskbar(QWidget* window)
{
    // A transient parent would keep the window out of the taskbar too, but Qt then leaves
    // the window out of its count of open windows: the program would end under it when the
    // parent closed. Qt keeps whatever _NET_WM_STATE a window carries before it is mapped
    // and adds its own. (The offscreen platform answers for X11 as well, without a
    // connection.)
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const char stateName[] = "_NET_WM_STATE";
    const char skipName[] = "_NET_WM_STATE_SKIP_TASKBAR";
    const xcb_intern_atom_cookie_t stateCookie =
        xcb_intern_atom(connection, 0, sizeof stateName - 1, stateName);
    const xcb_intern_atom_cookie_t skipCookie =
        xcb_intern_atom(connection, 0, sizeof skipName - 1, skipName);
    xcb_intern_atom_reply_t* state = xcb_intern_atom_reply(connection, stateCookie, nullptr);
    xcb_intern_atom_reply_t* skip = xcb_intern_atom_reply(connection, skipCookie, nullptr);
    if (state && skip)
        xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, state->atom, XCB_ATOM_ATOM, 32, 1,
                            &skip->atom);
    std::free(state);
    std::free(skip);
    xcb_flush(connection);
}

} // namespace ui::native
