#include "Fluxbox.h"

#include "X11Desktop.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTest>

namespace {

constexpr int kStartTimeoutMs = 20000;

bool WriteInit(const QString &home, Fluxbox::Toolbar toolbar)
{
    if (!QDir(home).mkpath(QStringLiteral(".fluxbox")))
        return false;
    QFile init(QDir(home).filePath(QStringLiteral(".fluxbox/init")));
    if (!init.open(QIODevice::WriteOnly))
        return false;
    // The current version of the layout, so that fluxbox does not rewrite the file on start.
    init.write("session.configVersion: 13\n"
               "session.screen0.toolbar.visible: true\n");
    init.write(toolbar == Fluxbox::Toolbar::WithNotificationArea
                   ? "session.screen0.toolbar.tools: iconbar, systemtray\n"
                   : "session.screen0.toolbar.tools: iconbar\n");
    if (!init.flush())
        return false;
    // No wallpaper: where fbsetbg finds an image viewer but no way to use it, it pops up an
    // error window that takes the focus from the windows under test.
    QFile overlay(QDir(home).filePath(QStringLiteral(".fluxbox/overlay")));
    return overlay.open(QIODevice::WriteOnly) && overlay.write("background: none\n") > 0 && overlay.flush();
}

}

Fluxbox::~Fluxbox()
{
    Stop();
}

bool Fluxbox::Start(const X11Desktop &desktop, Toolbar toolbar, QString *error)
{
    if (desktop.WindowManagerRuns()) {
        *error = QStringLiteral("another window manager runs on this display");
        return false;
    }
    if (!m_home.isValid() || !WriteInit(m_home.path(), toolbar)) {
        *error = QStringLiteral("cannot write fluxbox's configuration");
        return false;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_home.path());
    m_process.setProcessEnvironment(environment);
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.start(QStringLiteral("fluxbox"), {});
    if (!m_process.waitForStarted()) {
        *error = QStringLiteral("fluxbox does not start: ") + m_process.errorString();
        return false;
    }
    const bool wantsTray = toolbar == Toolbar::WithNotificationArea;
    if (!QTest::qWaitFor(
            [&] { return desktop.WindowManagerRuns() && (!wantsTray || desktop.HasNotificationArea()); },
            kStartTimeoutMs)) {
        *error = wantsTray ? QStringLiteral("fluxbox shows no notification area") : QStringLiteral("fluxbox does not come up");
        Stop();
        return false;
    }
    return true;
}

void Fluxbox::Stop()
{
    // fluxbox often sits on SIGTERM for seconds; it keeps nothing worth a clean exit here.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished();
    }
}
