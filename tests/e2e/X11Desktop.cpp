/*
 * Implements X11Desktop on its own Xlib connection. Window lookups walk the window tree from the
 * root and match windows by their _NET_WM_PID property, title, override-redirect flag and map
 * state. State queries read EWMH and ICCCM properties, and input is faked through the XTest
 * extension. The anonymous helpers wrap XQueryTree and XGetWindowProperty so that callers get a
 * plain vector or optional and the Xlib buffers are freed in one place. Every public input method
 * ends in XSync, directly or through the calls it makes, so the server has the events before the
 * test waits on their effect.
 */
#include "X11Desktop.h"

#include <algorithm>

#include <QTest>

#include <functional>
#include <optional>
#include <vector>

// Xlib's macros clash with Qt's names: include it after every Qt header.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {

// Longer than any double-click interval a desktop uses by default (Qt: 400 ms).
constexpr qint64 kDoubleClickMs = 600;

// Windows come and go while a test looks at them; a vanished one is simply not found.
int IgnoreErrors(Display *, XErrorEvent *)
{
    // Returning, instead of running Xlib's default handler that exits, lets the failing request
    // just report failure or leave its outputs unset.
    return 0;
}

// If XQueryTree fails, for example on a vanished window, the result is empty and *parent is left
// as it was. The children come in XQueryTree's bottom-to-top stacking order.
std::vector<Window> ChildrenOf(Display *display, Window window, Window *parent = nullptr)
{
    Window root = 0;
    Window parentWindow = 0;
    Window *children = nullptr;
    unsigned count = 0;
    std::vector<Window> result;
    if (XQueryTree(display, window, &root, &parentWindow, &children, &count) != 0) {
        result.assign(children, children + count);
        if (parent != nullptr)
            *parent = parentWindow;
    }
    if (children != nullptr)
        XFree(children);
    return result;
}

// The window and everything below it, depth first.
void Walk(Display *display, Window window, const std::function<void(Window)> &visit)
{
    // One XQueryTree round trip per window. visit is called on every window even after a match,
    // which is why the finders guard with their found checks.
    visit(window);
    for (const Window child : ChildrenOf(display, window))
        Walk(display, child, visit);
}

// Reads only the first 32-bit item. Xlib hands format-32 data over as longs, hence the unsigned
// long read. A missing property, or one of another type (which comes back with no items), yields
// nullopt.
std::optional<unsigned long> CardinalProperty(Display *display, Window window, const char *name, Atom type)
{
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    std::optional<unsigned long> value;
    // XInternAtom with False creates the atom if it does not exist yet, so a name the server has
    // never seen still gives a usable atom.
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1, False, type, &actualType,
                           &format, &count, &remaining, &data)
            == Success
        && format == 32 && count == 1)
        value = *reinterpret_cast<unsigned long *>(data);
    if (data != nullptr)
        XFree(data);
    return value;
}

// The length counts 32-bit units, so up to 4096 bytes of _NET_WM_NAME are read. A window that sets
// only WM_NAME reads as an empty title.
QString TitleOf(Display *display, Window window)
{
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    QString title;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(display, "UTF8_STRING", False), &actualType, &format, &count, &remaining,
                           &data)
            == Success
        && format == 8)
        title = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(count));
    if (data != nullptr)
        XFree(data);
    return title;
}

bool BelongsTo(Display *display, Window window, qint64 pid)
{
    const auto owner = CardinalProperty(display, window, "_NET_WM_PID", XA_CARDINAL);
    // A window without _NET_WM_PID never belongs to any process.
    return owner && static_cast<qint64>(*owner) == pid;
}

std::optional<XWindowAttributes> AttributesOf(Display *display, Window window)
{
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0)
        return std::nullopt;
    return attributes;
}

}

X11Desktop::X11Desktop()
    : m_display(XOpenDisplay(nullptr))
{
    // Xlib keeps one error handler for the whole process, so this affects every display connection
    // the test makes.
    XSetErrorHandler(&IgnoreErrors);
}

X11Desktop::~X11Desktop()
{
    if (m_display != nullptr)
        XCloseDisplay(m_display);
}

X11Desktop::WindowId X11Desktop::FindViewableWindow(qint64 pid, const QString &title) const
{
    WindowId found = 0;
    Walk(m_display, DefaultRootWindow(m_display), [&](Window window) {
        // BelongsTo runs first, so titles are only fetched for the process's own windows. The
        // first match in depth-first order wins.
        if (found == 0 && BelongsTo(m_display, window, pid) && IsWindowViewable(window) && TitleOf(m_display, window) == title)
            found = window;
    });
    return found;
}

X11Desktop::WindowId X11Desktop::FindDockedIcon(qint64 pid) const
{
    const Window root = DefaultRootWindow(m_display);
    WindowId found = 0;
    Walk(m_display, root, [&](Window window) {
        if (found != 0 || window == root || !BelongsTo(m_display, window, pid))
            return;
        const auto attributes = AttributesOf(m_display, window);
        Window parent = 0;
        // Only the parent out-parameter is wanted here; the child list is dropped.
        ChildrenOf(m_display, window, &parent);
        // A popup menu is also override-redirect but sits straight under the root, so it is not
        // taken for the icon here, while FindPopup picks it.
        if (attributes && attributes->override_redirect && parent != root)
            found = window;
    });
    return found;
}

X11Desktop::WindowId X11Desktop::FindPopup(qint64 pid) const
{
    // Only the root's direct children are searched, and the first match in stacking order is
    // returned.
    for (const Window window : ChildrenOf(m_display, DefaultRootWindow(m_display))) {
        const auto attributes = AttributesOf(m_display, window);
        if (attributes && attributes->override_redirect && attributes->map_state == IsViewable
            && BelongsTo(m_display, window, pid))
            return window;
    }
    return 0;
}

bool X11Desktop::IsWindowViewable(WindowId window) const
{
    const auto attributes = AttributesOf(m_display, window);
    // A vanished window reads as not viewable.
    return attributes && attributes->map_state == IsViewable;
}

bool X11Desktop::ShowsAnything(WindowId window) const
{
    const auto attributes = AttributesOf(m_display, window);
    if (!attributes || attributes->map_state != IsViewable)
        return false;
    XImage *image = XGetImage(m_display, window, 0, 0, static_cast<unsigned>(attributes->width),
                              static_cast<unsigned>(attributes->height), AllPlanes, ZPixmap);
    // A null image, as when the window vanished in between, counts as nothing shown.
    if (image == nullptr)
        return false;
    const unsigned long first = XGetPixel(image, 0, 0);
    bool varied = false;
    // Every pixel is compared with the top-left one until one differs. For example, a plain 22x22
    // icon takes all 484 reads and answers false.
    for (int y = 0; y < attributes->height && !varied; ++y) {
        for (int x = 0; x < attributes->width && !varied; ++x)
            varied = XGetPixel(image, x, y) != first;
    }
    XDestroyImage(image);
    return varied;
}

X11Desktop::WmState X11Desktop::StateOf(WindowId window) const
{
    const Atom wmState = XInternAtom(m_display, "WM_STATE", False);
    // The type of WM_STATE is the WM_STATE atom itself, and its first field is the state. A
    // missing property, or any unknown value, maps to Withdrawn.
    switch (CardinalProperty(m_display, window, "WM_STATE", wmState).value_or(WithdrawnState)) {
    case NormalState: return WmState::Normal;
    case IconicState: return WmState::Iconic;
    default: return WmState::Withdrawn;
    }
}

bool X11Desktop::SkipsTaskbar(WindowId window) const
{
    const Atom skip = XInternAtom(m_display, "_NET_WM_STATE_SKIP_TASKBAR", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    // Reads up to 64 atoms of _NET_WM_STATE. A window without the property has no data and does
    // not skip the taskbar.
    if (XGetWindowProperty(m_display, window, XInternAtom(m_display, "_NET_WM_STATE", False), 0, 64, False, XA_ATOM,
                           &type, &format, &count, &remaining, &data)
            != Success
        || !data)
        return false;
    const auto *atoms = reinterpret_cast<const Atom *>(data);
    // Atom is unsigned long, the same as Xlib's format-32 storage, so the buffer can be scanned as
    // atoms directly.
    const bool skips = std::find(atoms, atoms + count, skip) != atoms + count;
    XFree(data);
    return skips;
}

bool X11Desktop::HasFocus(WindowId window) const
{
    Window focus = 0;
    int revertTo = 0;
    XGetInputFocus(m_display, &focus, &revertTo);
    // Exact equality: focus held by a child of the window, or by PointerRoot, reads as false.
    return focus == window;
}

bool X11Desktop::AnyKeyDown() const
{
    // The server fills 32 bytes, one bit per keycode for all 256, and a set bit is a key that is
    // down.
    char keys[32] = {};
    XQueryKeymap(m_display, keys);
    for (const char byte : keys) {
        if (byte != 0)
            return true;
    }
    return false;
}

QPoint X11Desktop::OriginOf(WindowId window) const
{
    int x = 0;
    int y = 0;
    Window child = 0;
    // The window's own (0,0) is mapped to the root. If the translation fails, the origin stays
    // (0,0).
    XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
    return {x, y};
}

QSize X11Desktop::SizeOf(WindowId window) const
{
    const auto attributes = AttributesOf(m_display, window);
    return attributes ? QSize(attributes->width, attributes->height) : QSize();
}

bool X11Desktop::WindowManagerRuns() const
{
    // The root's property names a check window. That window must carry the same property naming
    // itself; when the manager is gone, the second read fails and this answers false.
    const auto check = CardinalProperty(m_display, DefaultRootWindow(m_display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    if (!check)
        return false;
    const auto itself = CardinalProperty(m_display, *check, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    return itself && *itself == *check;
}

bool X11Desktop::HasNotificationArea() const
{
    // S0 is the tray selection for screen 0, and None means no program owns it.
    return XGetSelectionOwner(m_display, XInternAtom(m_display, "_NET_SYSTEM_TRAY_S0", False)) != None;
}

void X11Desktop::Activate(WindowId window)
{
    if (WindowManagerRuns()) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2; // asked for by a pager, which window managers always honour
        event.xclient.data.l[1] = CurrentTime;
        // Sent to the root with the substructure masks, so that a window manager, which redirects
        // substructure on the root, receives the request.
        XSendEvent(m_display, DefaultRootWindow(m_display), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &event);
    } else {
        // With no manager, the test raises the window and focuses it itself. RevertToParent passes
        // focus to the parent if this window goes away.
        XRaiseWindow(m_display, window);
        XSetInputFocus(m_display, window, RevertToParent, CurrentTime);
    }
    XSync(m_display, False);
}

void X11Desktop::SendKey(unsigned long keysym, bool down)
{
    XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, keysym), down ? True : False, CurrentTime);
}

void X11Desktop::TypeText(const QString &text)
{
    for (const QChar character : text) {
        const KeySym keysym = character.unicode(); // printable ASCII keysyms are the characters' codes
        const KeyCode keycode = XKeysymToKeycode(m_display, keysym);
        // Shift is needed when the key's unshifted keysym differs from the wanted one. For
        // example, 'A' (0x41) sits on the key whose level-0 keysym is 'a', so Shift is held around
        // it, while 'a' needs no Shift.
        const bool shifted = XkbKeycodeToKeysym(m_display, keycode, 0, 0) != keysym;
        if (shifted)
            SendKey(XK_Shift_L, true);
        SendKey(keysym, true);
        SendKey(keysym, false);
        if (shifted)
            SendKey(XK_Shift_L, false);
    }
    XSync(m_display, False);
}

void X11Desktop::PressChord(const QStringList &keysymNames)
{
    std::vector<KeySym> keys;
    for (const QString &name : keysymNames)
        keys.push_back(XStringToKeysym(name.toLatin1().constData()));
    for (const KeySym key : keys)
        SendKey(key, true);
    // For {"Alt_L", "d"} this presses Alt and then d, and releases d and then Alt, so the program
    // sees d while Alt is held.
    for (auto key = keys.rbegin(); key != keys.rend(); ++key)
        SendKey(*key, false);
    XSync(m_display, False);
}

void X11Desktop::MovePointer(QPoint atRoot)
{
    // Screen -1 moves the pointer on the current screen.
    XTestFakeMotionEvent(m_display, -1, atRoot.x(), atRoot.y(), CurrentTime);
    XSync(m_display, False);
}

void X11Desktop::SetButton(int button, bool down)
{
    // Two presses in quick succession would reach the program as a double click.
    if (down) {
        // Example: after a press at 0 ms, a press asked for at 200 ms first waits 400 ms, so the
        // two are 600 ms apart. The first press ever does not wait, since the timer is not yet
        // valid, and releases never touch the timer.
        if (m_lastPress.isValid() && m_lastPress.elapsed() < kDoubleClickMs)
            QTest::qWait(static_cast<int>(kDoubleClickMs - m_lastPress.elapsed()));
        m_lastPress.start();
    }
    XTestFakeButtonEvent(m_display, static_cast<unsigned>(button), down ? True : False, CurrentTime);
    XSync(m_display, False);
}

void X11Desktop::Click(QPoint atRoot, int button)
{
    // The pointer moves first, so the press lands where the caller asked.
    MovePointer(atRoot);
    SetButton(button, true);
    SetButton(button, false);
}

