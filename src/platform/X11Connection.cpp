#include "platform/X11Connection.h"

#include <QGuiApplication>

#include <X11/Xlib.h>

X11Connection X11Connection::OfApplication()
{
    X11Connection x11;
    const auto *native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // Under the offscreen platform the interface exists but has no display.
    if (native == nullptr || native->display() == nullptr || native->connection() == nullptr)
        return x11;
    x11.display = native->display();
    x11.connection = native->connection();
    x11.root = DefaultRootWindow(x11.display);
    return x11;
}
