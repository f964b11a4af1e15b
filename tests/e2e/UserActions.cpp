/*
 * Builds user steps on Sekrova's windows from the X11Desktop calls. Each step finds a window of
 * the program's process by its title, its tray dock or its popup, acts on it with keys or clicks,
 * then waits for that window to appear, take focus or go away. Every wait is bounded by
 * kWindowTimeoutMs, so a step that stalls answers false or 0 instead of hanging the test.
 */
#include "UserActions.h"

#include <QRect>
#include <QTest>

namespace UserActions {

X11Desktop::WindowId WaitForWindow(const X11Desktop &desktop, qint64 pid, const QString &title)
{
    X11Desktop::WindowId window = 0;
    // On time out the window is 0, which says so.
    (void)QTest::qWaitFor([&] { return (window = desktop.FindViewableWindow(pid, title)) != 0; }, kWindowTimeoutMs);
    return window;
}

bool Focus(X11Desktop &desktop, X11Desktop::WindowId window)
{
    desktop.Activate(window);
    return QTest::qWaitFor([&] { return desktop.HasFocus(window); }, kWindowTimeoutMs);
}

bool AnswerPasswordPrompt(X11Desktop &desktop, qint64 pid, const QStringList &fields)
{
    // A prompt that never shows, or never gets the keyboard, fails the step before anything is
    // typed.
    const X11Desktop::WindowId prompt = WaitForWindow(desktop, pid, kPasswordPromptTitle);
    if (prompt == 0 || !Focus(desktop, prompt))
        return false;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        // For {password, password} this types the first field, presses Tab, then types the second.
        if (i > 0)
            desktop.PressChord({QStringLiteral("Tab")});
        desktop.TypeText(fields.at(i));
    }
    desktop.PressChord({QStringLiteral("Return")});
    // Success here only means the prompt stopped being viewable.
    return QTest::qWaitFor([&] { return !desktop.IsWindowViewable(prompt); }, kWindowTimeoutMs);
}

bool PickFromTrayMenu(X11Desktop &desktop, qint64 pid, int item)
{
    X11Desktop::WindowId icon = 0;
    // The icon must be docked and also painted in more than one colour before it is clicked.
    if (!QTest::qWaitFor([&] { return (icon = desktop.FindDockedIcon(pid)) != 0 && desktop.ShowsAnything(icon); },
                         kWindowTimeoutMs))
        return false;
    // Button 3 is a right click at the icon's centre in root coordinates.
    desktop.Click(QRect(desktop.OriginOf(icon), desktop.SizeOf(icon)).center(), 3);
    X11Desktop::WindowId menu = 0;
    if (!QTest::qWaitFor([&] { return (menu = desktop.FindPopup(pid)) != 0; }, kWindowTimeoutMs))
        return false;
    // The menu holds the keyboard while open; Down first lands on the first item.
    for (int i = 0; i <= item; ++i)
        desktop.PressChord({QStringLiteral("Down")});
    desktop.PressChord({QStringLiteral("Return")});
    // The step counts as done once the menu closes after Return.
    return QTest::qWaitFor([&] { return !desktop.IsWindowViewable(menu); }, kWindowTimeoutMs);
}

}
