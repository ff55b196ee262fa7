// SPDX-License-Identifier: MIT
// The native window call on Wayland that Qt has no public way to make: asking the compositor,
// through its activation protocol (xdg-activation-v1), to bring a window forward or, where it
// will not, to mark it as wanting attention. Qt asks only with the serial of input it has
// seen (none, when the countdown was started from the notification or by a screen reader),
// and Qt 6.4 asks nothing for an alert.
//
// The request goes over Qt's own connection, through the Wayland client library that Qt's
// Wayland plugin has loaded: on X11 the program loads none of it. Its objects have an event
// queue of their own, which Qt's reading fills and which is dispatched here, so that nothing
// depends on which queue Qt dispatches itself.
#include "ui/desktop/window_manager_native.h"

#include <QGuiApplication>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client-core.h>

#include <dlfcn.h>

#include <chrono>
#include <cstring>
#include <type_traits>
#include <utility>

namespace ui::native {

namespace {

using namespace std::chrono_literals;

// The client library's calls and interfaces, from the copy already loaded.
struct Library
{
    decltype(&wl_proxy_marshal_flags) marshalFlags = nullptr;
    decltype(&wl_proxy_add_listener) addListener = nullptr;
    decltype(&wl_proxy_destroy) destroy = nullptr;
    decltype(&wl_proxy_get_version) version = nullptr;
    decltype(&wl_proxy_create_wrapper) createWrapper = nullptr;
    decltype(&wl_proxy_wrapper_destroy) destroyWrapper = nullptr;
    decltype(&wl_proxy_set_queue) setQueue = nullptr;
    decltype(&wl_display_create_queue) createQueue = nullptr;
    decltype(&wl_display_dispatch_queue_pending) dispatchPending = nullptr;
    decltype(&wl_display_flush) flush = nullptr;
    const wl_interface* registry = nullptr;
    const wl_interface* callback = nullptr;
    const wl_interface* surface = nullptr;
    const wl_interface* seat = nullptr;

    bool load()
    {
        void* handle = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_NOLOAD);
        if (!handle)
            return false;
        const auto take = [handle](auto& to, const char* name) {
            to = reinterpret_cast<std::remove_reference_t<decltype(to)>>(dlsym(handle, name));
            return to != nullptr;
        };
        // The library stays loaded as long as Qt's plugin is: the handle is never closed.
        return take(marshalFlags, "wl_proxy_marshal_flags") &&
               take(addListener, "wl_proxy_add_listener") && take(destroy, "wl_proxy_destroy") &&
               take(version, "wl_proxy_get_version") &&
               take(createWrapper, "wl_proxy_create_wrapper") &&
               take(destroyWrapper, "wl_proxy_wrapper_destroy") &&
               take(setQueue, "wl_proxy_set_queue") &&
               take(createQueue, "wl_display_create_queue") &&
               take(dispatchPending, "wl_display_dispatch_queue_pending") &&
               take(flush, "wl_display_flush") && take(registry, "wl_registry_interface") &&
               take(callback, "wl_callback_interface") && take(surface, "wl_surface_interface") &&
               take(seat, "wl_seat_interface");
    }
};

// The requests and events of the two interfaces of xdg-activation-v1 that are used, in the
// protocol's order; the request codes are their places.
enum ActivationRequest : uint32_t
{
    ActivationDestroy,
    GetActivationToken,
    Activate
};
enum TokenRequest : uint32_t
{
    SetSerial,
    SetAppId,
    SetSurface,
    Commit,
    TokenDestroy
};
constexpr uint32_t kGetRegistry = 1; // wl_display
constexpr uint32_t kSync = 0;        // wl_display
constexpr uint32_t kBind = 0;        // wl_registry

// The protocol's description, which the client library reads to marshal the requests. It
// names the core interfaces of the loaded library, so it is filled in once that is known.
struct Protocol
{
    const wl_interface* none[2] = {nullptr, nullptr};
    const wl_interface* serialTypes[2] = {nullptr, nullptr};
    const wl_interface* surfaceTypes[1] = {nullptr};
    const wl_interface* tokenTypes[1] = {nullptr};
    const wl_interface* activateTypes[2] = {nullptr, nullptr};
    wl_message tokenRequests[5]{};
    wl_message tokenEvents[1]{};
    wl_message activationRequests[3]{};
    wl_interface token{};
    wl_interface activation{};

    void fill(const Library& library)
    {
        serialTypes[1] = library.seat;
        surfaceTypes[0] = library.surface;
        activateTypes[1] = library.surface;
        tokenTypes[0] = &token;
        tokenRequests[SetSerial] = {"set_serial", "uo", serialTypes};
        tokenRequests[SetAppId] = {"set_app_id", "s", none};
        tokenRequests[SetSurface] = {"set_surface", "o", surfaceTypes};
        tokenRequests[Commit] = {"commit", "", none};
        tokenRequests[TokenDestroy] = {"destroy", "", none};
        tokenEvents[0] = {"done", "s", none};
        token = {"xdg_activation_token_v1", 1, 5, tokenRequests, 1, tokenEvents};
        activationRequests[ActivationDestroy] = {"destroy", "", none};
        activationRequests[GetActivationToken] = {"get_activation_token", "n", tokenTypes};
        activationRequests[Activate] = {"activate", "so", activateTypes};
        activation = {"xdg_activation_v1", 1, 3, activationRequests, 0, nullptr};
    }
};

void* nativeResource(const char* name, QWindow* window = nullptr)
{
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (!native)
        return nullptr;
    return window ? native->nativeResourceForWindow(name, window)
                  : native->nativeResourceForIntegration(name);
}

// Asks on behalf of the windows, once the compositor has said whether it offers the protocol.
class Activation : public QObject
{
public:
    // The one for the program's Wayland connection, or null where there is none.
    static Activation* instance()
    {
        static Activation* made = [] {
            auto* display = static_cast<wl_display*>(nativeResource("wl_display"));
            auto* activation = new Activation(display);
            if (!display || !activation->start()) {
                delete activation;
                return static_cast<Activation*>(nullptr);
            }
            return activation;
        }();
        return made;
    }

    void ask(QWindow* window)
    {
        if (m_offered == Offered::No)
            return;
        for (const Request* request : std::as_const(m_requests)) {
            // Asked already, and not yet answered.
            if (request->window == window)
                return;
        }
        auto* request = new Request{this, window, nullptr};
        m_requests.append(request);
        if (m_activation)
            send(request);
        watch();
    }

private:
    enum class Offered
    {
        NotYetKnown,
        Yes,
        No
    };

    struct Request
    {
        Activation* owner;
        QPointer<QWindow> window;
        wl_proxy* token;
    };

    struct RegistryListener
    {
        void (*global)(void*, wl_proxy*, uint32_t, const char*, uint32_t);
        void (*globalRemove)(void*, wl_proxy*, uint32_t);
    };
    struct CallbackListener
    {
        void (*done)(void*, wl_proxy*, uint32_t);
    };
    struct TokenListener
    {
        void (*done)(void*, wl_proxy*, const char*);
    };

    explicit Activation(wl_display* display)
        : QObject(QGuiApplication::instance()), m_display(display)
    {
        m_dispatch.setInterval(20ms);
        connect(&m_dispatch, &QTimer::timeout, this, &Activation::dispatch);
    }

    // Asks for the compositor's globals, on a queue of this object's own.
    bool start()
    {
        if (!m_library.load())
            return false;
        m_protocol.fill(m_library);
        m_queue = m_library.createQueue(m_display);
        auto* display = static_cast<wl_proxy*>(m_library.createWrapper(m_display));
        if (!m_queue || !display)
            return false;
        m_library.setQueue(display, m_queue);
        const uint32_t version = m_library.version(display);
        m_registry =
            m_library.marshalFlags(display, kGetRegistry, m_library.registry, version, 0, nullptr);
        // The compositor answers the sync once it has named every global.
        wl_proxy* sync =
            m_library.marshalFlags(display, kSync, m_library.callback, version, 0, nullptr);
        m_library.destroyWrapper(display);
        if (!m_registry || !sync)
            return false;
        add(m_registry, &kRegistryListener);
        add(sync, &kSyncListener);
        watch();
        return true;
    }

    template <typename Listener> void add(wl_proxy* proxy, const Listener* listener)
    {
        // The client library calls the listener's members by their place, as generated code
        // has it.
        m_library.addListener(
            proxy, reinterpret_cast<void (**)(void)>(const_cast<Listener*>(listener)), this);
    }

    // The requests go out now; the answers are dispatched while any is awaited.
    void watch()
    {
        m_library.flush(m_display);
        m_watchedSince = std::chrono::steady_clock::now();
        if (!m_dispatch.isActive())
            m_dispatch.start();
    }

    void dispatch()
    {
        m_library.dispatchPending(m_display, m_queue);
        m_library.flush(m_display);
        const bool awaited = m_offered == Offered::NotYetKnown || !m_requests.isEmpty();
        // A compositor that answers nothing is not waited for without end; the next request
        // dispatches whatever has come meanwhile.
        if (!awaited || std::chrono::steady_clock::now() - m_watchedSince > 5s)
            m_dispatch.stop();
    }

    void send(Request* request)
    {
        auto* surface = request->window
                            ? static_cast<wl_proxy*>(nativeResource("surface", request->window))
                            : nullptr;
        if (!surface) {
            finish(request);
            return;
        }
        const uint32_t version = m_library.version(m_activation);
        request->token = m_library.marshalFlags(m_activation, GetActivationToken, &m_protocol.token,
                                                version, 0, nullptr);
        if (!request->token) {
            finish(request);
            return;
        }
        m_library.addListener(
            request->token,
            reinterpret_cast<void (**)(void)>(const_cast<TokenListener*>(&kTokenListener)),
            request);
        // No serial: the compositor decides, and where it will not activate the window it
        // marks it as wanting attention. The application's id lets it name the program.
        const QByteArray appId = QGuiApplication::desktopFileName().toUtf8();
        if (!appId.isEmpty())
            m_library.marshalFlags(request->token, SetAppId, nullptr, version, 0,
                                   appId.constData());
        m_library.marshalFlags(request->token, SetSurface, nullptr, version, 0, surface);
        m_library.marshalFlags(request->token, Commit, nullptr, version, 0);
    }

    void finish(Request* request)
    {
        if (request->token)
            m_library.marshalFlags(request->token, TokenDestroy, nullptr,
                                   m_library.version(request->token), WL_MARSHAL_FLAG_DESTROY);
        m_requests.removeOne(request);
        delete request;
    }

    void onGlobal(uint32_t name, const char* interface)
    {
        if (m_activation || std::strcmp(interface, m_protocol.activation.name) != 0)
            return;
        m_activation = m_library.marshalFlags(m_registry, kBind, &m_protocol.activation, 1, 0, name,
                                              m_protocol.activation.name, 1U, nullptr);
        if (!m_activation)
            return;
        m_activationName = name;
        m_offered = Offered::Yes;
        const QList<Request*> waiting = m_requests;
        for (Request* request : waiting)
            send(request);
    }

    void onGlobalRemoved(uint32_t name)
    {
        if (!m_activation || name != m_activationName)
            return;
        m_library.marshalFlags(m_activation, ActivationDestroy, nullptr,
                               m_library.version(m_activation), WL_MARSHAL_FLAG_DESTROY);
        m_activation = nullptr;
        m_offered = Offered::No;
    }

    void onGlobalsNamed(wl_proxy* callback)
    {
        // The compositor destroys a callback as it answers; the client forgets it.
        m_library.destroy(callback);
        if (m_offered != Offered::NotYetKnown)
            return;
        // The compositor has no activation protocol: nothing can be asked of it.
        m_offered = Offered::No;
        const QList<Request*> waiting = m_requests;
        for (Request* request : waiting)
            finish(request);
    }

    void onTokenDone(Request* request, const char* token)
    {
        auto* surface = request->window
                            ? static_cast<wl_proxy*>(nativeResource("surface", request->window))
                            : nullptr;
        if (surface && m_activation)
            m_library.marshalFlags(m_activation, Activate, nullptr, m_library.version(m_activation),
                                   0, token, surface);
        finish(request);
    }

    static const RegistryListener kRegistryListener;
    static const CallbackListener kSyncListener;
    static const TokenListener kTokenListener;

    wl_display* m_display;
    Library m_library;
    Protocol m_protocol;
    wl_event_queue* m_queue = nullptr;
    wl_proxy* m_registry = nullptr;
    wl_proxy* m_activation = nullptr;
    uint32_t m_activationName = 0;
    Offered m_offered = Offered::NotYetKnown;
    QList<Request*> m_requests;
    QTimer m_dispatch;
    std::chrono::steady_clock::time_point m_watchedSince;
};

// The listeners' members, in the order of the events of their interfaces.
const Activation::RegistryListener Activation::kRegistryListener{
    [](void* data, wl_proxy*, uint32_t name, const char* interface, uint32_t) {
        static_cast<Activation*>(data)->onGlobal(name, interface);
    },
    [](void* data, wl_proxy*, uint32_t name) {
        static_cast<Activation*>(data)->onGlobalRemoved(name);
    }};
const Activation::CallbackListener Activation::kSyncListener{
    [](void* data, wl_proxy* callback, uint32_t) {
        static_cast<Activation*>(data)->onGlobalsNamed(callback);
    }};
const Activation::TokenListener Activation::kTokenListener{
    [](void* data, wl_proxy*, const char* token) {
        auto* request = static_cast<Request*>(data);
        request->owner->onTokenDone(request, token);
    }};

} // namespace

bool askForActivation(QWidget* window)
{
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return false;
    // On Wayland nothing else can ask: where the compositor offers no activation protocol,
    // nothing is asked at all.
    if (Activation* activation = Activation::instance())
        activation->ask(window->window()->windowHandle());
    return true;
}

} // namespace ui::native
