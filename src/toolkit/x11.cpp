/*
 * Talks to the X server over the connection that Qt already holds, for window hints, keyboard
 * focus, moves with the pointer and window positions. connection() gives null off the xcb
 * platform, and the public functions then do nothing or answer empty or false. Questions block
 * until their reply is in, while changes are only queued, so they end in a flush. For a drag,
 * pointerHeldDown() comes first, its point goes to beginWindowManagerMove(), and
 * cancelWindowManagerMove() follows only if the release still reaches the window. Points and
 * positions are device-independent for callers and device pixels for X.
 */
#include "x11.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace toolkit::x11 {

namespace {

xcb_connection_t *connection()
{
    // The test of qGuiApp covers a call made before the application exists or after it is gone.
    // The connection stays Qt's: nothing here may close it.
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// xcb allocates replies with malloc and leaves them to the caller, so they need free() and not
// delete.
struct FreeReply {
    void operator()(void *reply) const { std::free(reply); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply>;

// A round trip to the server at each call, as nothing is cached. The false lets the server create
// a name it does not know, so None comes back only when the request fails.
xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, false, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::vector<xcb_atom_t> atoms(xcb_connection_t *c, xcb_window_t window, xcb_atom_t property)
{
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, false, window, property, XCB_ATOM_ATOM, 0, 1024), nullptr));
    // A property that is not set answers with type None and format 0, so this test covers it as
    // well as a failed request.
    if (!reply || reply->format != 32 || reply->type != XCB_ATOM_ATOM)
        return {};
    const auto *values = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
    // The length is in bytes: 12 bytes make 3 atoms. The values are copied out before the reply
    // that holds them is freed.
    return {values, values + xcb_get_property_value_length(reply.get()) / sizeof(xcb_atom_t)};
}

// The root of the first screen that the server lists.
xcb_window_t rootOf(xcb_connection_t *c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// _NET_WM_MOVERESIZE's directions: a move, and the end of one.
constexpr uint32_t MoveResizeMove = 8;
constexpr uint32_t MoveResizeCancel = 11;

void sendMoveResize(xcb_connection_t *c, xcb_atom_t moveResize, QWidget *window, QPoint rootPoint, uint32_t direction,
                    Qt::MouseButton button)
{
    xcb_client_message_event_t message = {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(window->winId());
    message.type = moveResize;
    // A negative coordinate survives the cast as two's complement: -5 travels as 0xFFFFFFFB and
    // reads as -5 again when taken as signed.
    message.data.data32[0] = uint32_t(rootPoint.x());
    message.data.data32[1] = uint32_t(rootPoint.y());
    message.data.data32[2] = direction;
    // X counts the buttons 1 left, 2 middle, 3 right. Any button other than left and middle goes
    // out as 3.
    message.data.data32[3] = button == Qt::LeftButton ? 1 : button == Qt::MiddleButton ? 2 : 3;
    message.data.data32[4] = 1; // asked for by an application
    // Sent to the root window with these two masks, the message reaches the window manager, which
    // is the client that selects for them there.
    xcb_send_event(c, false, rootOf(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(c);
}

uint16_t buttonMask(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return XCB_BUTTON_MASK_1;
    case Qt::MiddleButton: return XCB_BUTTON_MASK_2;
    case Qt::RightButton: return XCB_BUTTON_MASK_3;
    // An empty mask matches no state, so pointerHeldDown() takes such a button as not held.
    default: return 0;
    }
}

} // namespace

// Qt writes its own states into _NET_WM_STATE when it maps the window and keeps the
// ones it finds there, so the hint is set on the unmapped window.
void skipTaskBar(QWidget *window)
{
    xcb_connection_t *c = connection();
    if (!c || window->isVisible())
        return;
    // winId() creates the native window if there is none yet, so the property has a place to go
    // before the first showing.
    const xcb_window_t id = xcb_window_t(window->winId());
    const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    std::vector<xcb_atom_t> current = atoms(c, id, state);
    for (const char *name : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
        const xcb_atom_t a = atom(c, name);
        if (a != XCB_ATOM_NONE && std::find(current.begin(), current.end(), a) == current.end())
            current.push_back(a);
    }
    // The write replaces the whole list, which is why the states already there were read first. A
    // list that has SKIP_TASKBAR gains only SKIP_PAGER.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, uint32_t(current.size()), current.data());
    xcb_flush(c);
}

void mapNormally(QWidget *window)
{
    xcb_connection_t *c = connection();
    if (!c || window->isVisible())
        return;
    // WM_HINTS: flags, input, initial_state, ...; the state counts where flags has StateHint.
    constexpr uint32_t StateHint = 1u << 1;
    constexpr uint32_t NormalState = 1;
    constexpr uint32_t IconicState = 3;
    const xcb_window_t id = xcb_window_t(window->winId());
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, false, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, 9), nullptr));
    // The state is the third value, so anything under 3 * 4 = 12 bytes has none to look at.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < int(3 * sizeof(uint32_t)))
        return;
    const auto *values = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
    // Every value read is kept and written back, so the other hints outlive the change to this
    // one.
    std::vector<uint32_t> hints(values, values + xcb_get_property_value_length(reply.get()) / sizeof(uint32_t));
    if (!(hints[0] & StateHint) || hints[2] != IconicState)
        return;
    hints[2] = NormalState;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, uint32_t(hints.size()),
                        hints.data());
    xcb_flush(c);
}

void keyboardAfterHide(QWidget *hidden)
{
    xcb_connection_t *c = connection();
    // Where Qt believes the focus is in some other window, its keys do not go to the hidden one
    // and there is nothing to mend.
    if (!c || QGuiApplication::focusWindow() != hidden->windowHandle())
        return;
    // Asked after Qt's unmap, on the same connection: a focus that was really in the hidden
    // window has already moved, and its events are on their way.
    const Reply<xcb_get_input_focus_reply_t> focus(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    if (!focus)
        return;
    // If X's focus is in none of the program's other visible windows, the loop runs out and
    // nothing is sent.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window == hidden || !window->isVisible() || window->internalWinId() != focus->focus)
            continue;
        // The focus event Qt went without, sent to the program alone (an empty mask sends it
        // to the window's creator): a request to activate the window would change nothing
        // that X reports, for X's focus is already there.
        xcb_focus_in_event_t event = {};
        event.response_type = XCB_FOCUS_IN;
        event.detail = XCB_NOTIFY_DETAIL_NONLINEAR;
        event.event = focus->focus;
        event.mode = XCB_NOTIFY_MODE_NORMAL;
        char wire[32] = {}; // every event is 32 bytes on the wire
        // The focus event's struct is shorter than 32 bytes, and xcb_send_event() reads all 32:
        // given the struct itself, it would read past its end.
        std::memcpy(wire, &event, sizeof event);
        xcb_send_event(c, false, focus->focus, XCB_EVENT_MASK_NO_EVENT, wire);
        xcb_flush(c);
        return;
    }
}

std::optional<QPointF> pointerHeldDown(QWidget *window, Qt::MouseButton button)
{
    xcb_connection_t *c = connection();
    if (!c)
        return std::nullopt;
    const xcb_window_t root = rootOf(c);
    // The window manager lists here what it supports. Without the move in that list the answer is
    // empty, and WindowDrag moves the window itself.
    const std::vector<xcb_atom_t> supported = atoms(c, root, atom(c, "_NET_SUPPORTED"));
    if (std::find(supported.begin(), supported.end(), atom(c, "_NET_WM_MOVERESIZE")) == supported.end())
        return std::nullopt;
    // The server's own view of the buttons, which may be ahead of the events that Qt has
    // delivered.
    const Reply<xcb_query_pointer_reply_t> pointer(xcb_query_pointer_reply(c, xcb_query_pointer(c, root), nullptr));
    if (!pointer || !(pointer->mask & buttonMask(button)))
        return std::nullopt;
    const qreal ratio = window->devicePixelRatioF(); // X speaks device pixels
    return QPointF(pointer->root_x / ratio, pointer->root_y / ratio);
}

void beginWindowManagerMove(QWidget *window, QPointF pointer, Qt::MouseButton button)
{
    xcb_connection_t *c = connection();
    if (!c)
        return;
    // The press holds an implicit grab of the pointer, which the window manager needs.
    xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
    const qreal ratio = window->devicePixelRatioF();
    // Undoes the division in pointerHeldDown(): at a ratio of 1.5, 301 went out as 200.67 and
    // comes back as 301. Rounding, unlike truncation, keeps a small floating-point error from
    // costing a pixel.
    const QPoint rootPoint(int(std::lround(pointer.x() * ratio)), int(std::lround(pointer.y() * ratio)));
    // The server handles one connection's requests in order, so the grab is gone before the window
    // manager hears of the move.
    sendMoveResize(c, atom(c, "_NET_WM_MOVERESIZE"), window, rootPoint, MoveResizeMove, button);
}

void cancelWindowManagerMove(QWidget *window, Qt::MouseButton button)
{
    if (xcb_connection_t *c = connection())
        sendMoveResize(c, atom(c, "_NET_WM_MOVERESIZE"), window, QPoint(), MoveResizeCancel, button);
}

std::optional<QPoint> position(QWidget *window)
{
    xcb_connection_t *c = connection();
    // For a hidden window there is no answer, and WindowDrag::begin() falls back on Qt's pos().
    if (!c || !window->isVisible())
        return std::nullopt;
    // Asks where the window's own (0, 0) lies on the root window.
    const Reply<xcb_translate_coordinates_reply_t> reply(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, xcb_window_t(window->winId()), rootOf(c), 0, 0), nullptr));
    if (!reply)
        return std::nullopt;
    const qreal ratio = window->devicePixelRatioF();
    return QPoint(int(std::lround(reply->dst_x / ratio)), int(std::lround(reply->dst_y / ratio)));
}

bool connectionLost(const QString &message)
{
    // The text is tested first because it needs neither an application nor a connection.
    if (message.startsWith(QLatin1String("The X11 connection broke")))
        return true;
    xcb_connection_t *c = connection();
    return c && xcb_connection_has_error(c);
}

} // namespace toolkit::x11
