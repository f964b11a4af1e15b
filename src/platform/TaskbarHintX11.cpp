/*
 * Adds the skip-taskbar state to a top-level window by sending a _NET_WM_STATE client message to
 * the root window, where the window manager handles it. Without an X11 connection it does nothing.
 */
#include "platform/TaskbarHint.h"

#include "platform/X11Connection.h"

#include <QWidget>

namespace {

// Interns the atom, creating it if absent; a failed request gives XCB_ATOM_NONE. The reply is
// freed once its atom has been copied.
xcb_atom_t Atom(xcb_connection_t *connection, const char *name)
{
    const auto cookie = xcb_intern_atom(connection, 0, std::uint16_t(qstrlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

}

void HideFromTaskbar(QWidget &window)
{
    const X11Connection x11 = X11Connection::OfApplication();
    if (!x11.IsOpen() || !window.isWindow())
        return;
    // The window manager owns the state of a mapped window: ask it, as the desktop standard says.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(window.winId());
    message.type = Atom(x11.connection, "_NET_WM_STATE");
    message.data.data32[0] = 1; // add
    message.data.data32[1] = Atom(x11.connection, "_NET_WM_STATE_SKIP_TASKBAR");
    message.data.data32[2] = 0;
    message.data.data32[3] = 1; // from an application
    // With propagate 0 and the substructure masks, the event goes to the clients that select those
    // on the root, the window manager among them.
    xcb_send_event(x11.connection, 0, x11.root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    // Sends the queued request now instead of at a later flush.
    xcb_flush(x11.connection);
}
