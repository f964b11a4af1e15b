#pragma once

#include <xcb/xcb.h>

typedef struct _XDisplay Display;

// The application's own connection to the X server, borrowed from Qt. Closed (all null) when
// the application runs on another platform: offscreen, Wayland, Windows.
struct X11Connection
{
    Display *display = nullptr;
    xcb_connection_t *connection = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;

    bool IsOpen() const { return display != nullptr && connection != nullptr; }

    // The QGuiApplication must exist.
    static X11Connection OfApplication();
};
