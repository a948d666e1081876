#include "x11.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <xcb/xcb.h>

namespace
{

enum Atom : std::size_t {
    NetWmState,
    NetWmStateSkipTaskbar,
    NetWmStateHidden,
    WmState,
    NetRequestFrameExtents,
    NetFrameExtents,
    NetSupportingWmCheck,
    AtomCount
};

constexpr std::array<const char *, AtomCount> AtomNames = {"_NET_WM_STATE",
                                                           "_NET_WM_STATE_SKIP_TASKBAR",
                                                           "_NET_WM_STATE_HIDDEN",
                                                           "WM_STATE",
                                                           "_NET_REQUEST_FRAME_EXTENTS",
                                                           "_NET_FRAME_EXTENTS",
                                                           "_NET_SUPPORTING_WM_CHECK"};

// ICCCM's WM_STATE values.
constexpr std::uint32_t IconicState = 3;

// _NET_WM_STATE client message actions (EWMH).
constexpr std::uint32_t StateRemove = 0;
constexpr std::uint32_t StateAdd = 1;
// A request from an ordinary application, as opposed to a pager.
constexpr std::uint32_t SourceApplication = 1;

struct Connection {
    xcb_connection_t *xcb = nullptr;
    xcb_window_t root = 0;
    std::array<xcb_atom_t, AtomCount> atoms{};

    xcb_atom_t operator[](Atom atom) const { return atoms[atom]; }
};

// All atoms are asked for before any reply is awaited: one round trip.
const Connection *connection()
{
    static const std::unique_ptr<Connection> once = []() -> std::unique_ptr<Connection> {
        auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        // The offscreen and Wayland platforms answer for X11 too, without a
        // connection.
        xcb_connection_t *xcb = x11 ? x11->connection() : nullptr;
        if (!xcb)
            return nullptr;
        auto c = std::make_unique<Connection>();
        c->xcb = xcb;
        c->root = xcb_setup_roots_iterator(xcb_get_setup(xcb)).data->root;
        std::array<xcb_intern_atom_cookie_t, AtomCount> cookies{};
        for (std::size_t i = 0; i < AtomCount; ++i)
            cookies[i] = xcb_intern_atom(
                xcb, 0, static_cast<std::uint16_t>(std::strlen(AtomNames[i])), AtomNames[i]);
        for (std::size_t i = 0; i < AtomCount; ++i) {
            xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(xcb, cookies[i], nullptr);
            c->atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
            std::free(reply);
        }
        return c;
    }();
    return once.get();
}

// The 32-bit items of a window property; empty when it is not set.
QList<std::uint32_t> property(const Connection &c, xcb_window_t window, xcb_atom_t name,
                              xcb_atom_t type)
{
    QList<std::uint32_t> items;
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c.xcb, xcb_get_property(c.xcb, 0, window, name, type, 0, 64), nullptr);
    if (reply && reply->format == 32) {
        const auto *values = static_cast<const std::uint32_t *>(xcb_get_property_value(reply));
        items = QList<std::uint32_t>(values, values + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return items;
}

bool windowManagerRunning(const Connection &c)
{
    return !property(c, c.root, c[NetSupportingWmCheck], XCB_ATOM_WINDOW).isEmpty();
}

void sendToRoot(const Connection &c, xcb_window_t window, xcb_atom_t type,
                std::array<std::uint32_t, 5> data)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    std::memcpy(event.data.data32, data.data(), sizeof event.data.data32);
    xcb_send_event(c.xcb, 0, c.root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(c.xcb);
}

// The property change an X event reports, or null for any other event.
static const xcb_property_notify_event_t *propertyNotify(const QByteArray &type, void *message)
{
    if (type != "xcb_generic_event_t")
        return nullptr;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return nullptr;
    return reinterpret_cast<const xcb_property_notify_event_t *>(event);
}

// Watches the window manager's word on each kept-off window. A window
// manager that will not take a request is asked once per phase (shown or
// minimised), not again on every change it makes.
class TaskBarKeeper : public QAbstractNativeEventFilter
{
public:
    void watch(QWidget &window)
    {
        watched.insert(static_cast<xcb_window_t>(window.winId()), Watched{&window});
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        const auto *notify = propertyNotify(type, message);
        const Connection *c = connection();
        if (!notify || !c || (notify->atom != (*c)[NetWmState] && notify->atom != (*c)[WmState]))
            return false;
        auto found = watched.find(notify->window);
        if (found == watched.end())
            return false;
        if (!found->window) {
            watched.erase(found);
            return false;
        }
        reconsider(*c, notify->window, *found);
        return false;
    }

private:
    struct Watched {
        QPointer<QWidget> window;
        int phase = -1; // -1 withdrawn, 0 shown, 1 minimised
        bool asked = false;
    };

    static void reconsider(const Connection &c, xcb_window_t window, Watched &w)
    {
        const QList<std::uint32_t> wmState = property(c, window, c[WmState], c[WmState]);
        if (wmState.isEmpty()) {
            w.phase = -1; // withdrawn: the property set before mapping holds
            return;
        }
        const QList<std::uint32_t> states = property(c, window, c[NetWmState], XCB_ATOM_ATOM);
        const bool minimised =
            wmState.first() == IconicState || states.contains(c[NetWmStateHidden]);
        const int phase = minimised ? 1 : 0;
        if (phase != w.phase) {
            w.phase = phase;
            w.asked = false;
        }
        const bool wanted = !minimised;
        const bool skipping = states.contains(c[NetWmStateSkipTaskbar]);
        if (skipping == wanted || w.asked)
            return;
        w.asked = true;
        sendToRoot(
            c, window, c[NetWmState],
            {wanted ? StateAdd : StateRemove, c[NetWmStateSkipTaskbar], 0, SourceApplication, 0});
    }

    QHash<xcb_window_t, Watched> watched;
};

QMargins marginsOf(const QList<std::uint32_t> &extents)
{
    // _NET_FRAME_EXTENTS: left, right, top, bottom.
    return QMargins(int(extents[0]), int(extents[2]), int(extents[1]), int(extents[3]));
}

// Hands each window's frame extents to whoever asked, whenever the window
// manager says they are other than those last handed on, until it has taken
// the window (WM_STATE set) and said what frame it gave it. An answer given
// before mapping may be for a window not yet of its final kind: openbox
// gives a window without a fixed size a grip along its bottom edge.
class FrameWatcher : public QAbstractNativeEventFilter
{
public:
    void watch(QWidget &window, const QMargins &used,
               std::function<void(const QMargins &)> reframed)
    {
        watched.insert(static_cast<xcb_window_t>(window.winId()),
                       Watched{&window, used, std::move(reframed)});
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        const auto *notify = propertyNotify(type, message);
        const Connection *c = connection();
        if (!notify || !c ||
            (notify->atom != (*c)[NetFrameExtents] && notify->atom != (*c)[WmState]))
            return false;
        auto found = watched.find(notify->window);
        if (found == watched.end())
            return false;
        if (!found->window) {
            watched.erase(found);
            return false;
        }
        const QList<std::uint32_t> extents =
            property(*c, notify->window, (*c)[NetFrameExtents], XCB_ATOM_CARDINAL);
        if (extents.size() != 4)
            return false;
        const bool taken = !property(*c, notify->window, (*c)[WmState], (*c)[WmState]).isEmpty();
        const QMargins margins = marginsOf(extents);
        const Watched w = *found;
        if (taken)
            watched.erase(found);
        else
            found->used = margins;
        if (margins != w.used)
            w.reframed(margins);
        return false;
    }

private:
    struct Watched {
        QPointer<QWidget> window;
        QMargins used;
        std::function<void(const QMargins &)> reframed;
    };

    QHash<xcb_window_t, Watched> watched;
};

} // namespace

namespace x11
{

void keepOffTaskBar(QWidget &window)
{
    const Connection *c = connection();
    if (!c)
        return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    // While the window is withdrawn, a client sets _NET_WM_STATE on it
    // directly; Qt adds its own states to what is there when it maps it.
    const xcb_atom_t skip = (*c)[NetWmStateSkipTaskbar];
    xcb_change_property(c->xcb, XCB_PROP_MODE_APPEND, id, (*c)[NetWmState], XCB_ATOM_ATOM, 32, 1,
                        &skip);
    xcb_flush(c->xcb);
    static TaskBarKeeper *keeper = [] {
        auto *k = new TaskBarKeeper;
        qGuiApp->installNativeEventFilter(k);
        return k;
    }();
    keeper->watch(window);
}

void askFrameExtents(QWidget &window)
{
    const Connection *c = connection();
    if (!c || !windowManagerRunning(*c))
        return;
    sendToRoot(*c, static_cast<xcb_window_t>(window.winId()), (*c)[NetRequestFrameExtents],
               {0, 0, 0, 0, 0});
}

std::optional<QMargins> frameExtents(QWidget &window)
{
    const Connection *c = connection();
    if (!c)
        return std::nullopt;
    const QList<std::uint32_t> extents = property(*c, static_cast<xcb_window_t>(window.winId()),
                                                  (*c)[NetFrameExtents], XCB_ATOM_CARDINAL);
    if (extents.size() != 4)
        return std::nullopt;
    return marginsOf(extents);
}

void followFrame(QWidget &window, const QMargins &used,
                 std::function<void(const QMargins &)> reframed)
{
    const Connection *c = connection();
    if (!c || !windowManagerRunning(*c))
        return;
    static FrameWatcher *watcher = [] {
        auto *w = new FrameWatcher;
        qGuiApp->installNativeEventFilter(w);
        return w;
    }();
    watcher->watch(window, used, std::move(reframed));
}

} // namespace x11
