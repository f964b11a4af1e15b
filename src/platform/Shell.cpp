/*
 * Forwards Open to Qt's desktop services and hands out one shared SystemShell.
 */
#include "platform/Shell.h"

#include <QDesktopServices>
#include <QUrl>

void SystemShell::Open(const QUrl &address)
{
    QDesktopServices::openUrl(address);
}

SystemShell &SystemShell::Instance()
{
    static SystemShell shell;
    return shell;
}
