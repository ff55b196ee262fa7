// SPDX-License-Identifier: MIT
// The native window calls on X11: what Qt has no call for, keeping a window out of the
// taskbar and taking back a request for attention. Stacking goes through Qt, which speaks the
// window manager's protocol itself.
#include "ui/desktop/window_manager_native.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace ui::native {

namespace {

xcb_connection_t* x11Connection()
{
    // The offscreen platform answers for X11 as well, without a connection.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

template <std::size_t N> xcb_atom_t atom(xcb_connection_t* connection, const char (&name)[N])
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, N - 1, name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

} // namespace

bool setStaysOnTop(QWidget*, bool)
{
    return false;
}

bool keepAskingForAttention(QWidget* window, bool on)
{
    // Qt has no call that takes the request back: its mark stays until the window is
    // activated, through the next countdown when the user answered elsewhere. The window
    // manager is asked both ways, as the window manager's protocol has it.
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return false;
    const xcb_atom_t state = atom(connection, "_NET_WM_STATE");
    const xcb_atom_t attention = atom(connection, "_NET_WM_STATE_DEMANDS_ATTENTION");
    if (state == XCB_ATOM_NONE || attention == XCB_ATOM_NONE)
        return true;
    constexpr std::uint32_t kRemove = 0;
    constexpr std::uint32_t kAdd = 1;
    constexpr std::uint32_t kFromAnApplication = 1;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window->winId());
    message.type = state;
    message.data.data32[0] = on ? kAdd : kRemove;
    message.data.data32[1] = attention;
    message.data.data32[3] = kFromAnApplication;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
    return true;
}

void keepOutOfTaskbar(QWidget* window)
{
    // A transient parent would keep the window out of the taskbar too, but Qt then leaves
    // the window out of its count of open windows: the program would end under it when the
    // parent closed. Qt keeps whatever _NET_WM_STATE a window carries before it is mapped
    // and adds its own.
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t state = atom(connection, "_NET_WM_STATE");
    const xcb_atom_t skip = atom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state != XCB_ATOM_NONE && skip != XCB_ATOM_NONE)
        xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, 1,
                            &skip);
    xcb_flush(connection);
}

} // namespace ui::native
