#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class X11Desktop;

// fluxbox, for the tests that need a window manager (focus, Alt+Tab, iconifying) and a
// notification area in its toolbar. It runs in a home of its own and is ended by its process.
class Fluxbox
{
public:
    enum class Toolbar
    {
        WithNotificationArea,
        WithoutNotificationArea,
    };

    Fluxbox() = default;
    ~Fluxbox();
    Fluxbox(const Fluxbox &) = delete;
    Fluxbox &operator=(const Fluxbox &) = delete;

    // Starts it and waits until it manages windows and, when asked for, owns the notification
    // area. False, with the reason in `error`, when it does not come up in time.
    bool Start(const X11Desktop &desktop, Toolbar toolbar, QString *error);
    void Stop();

private:
    QTemporaryDir m_home;
    QProcess m_process;
};
