/*
 * Builds the window program and runs it. Memory protection is switched on first. Then the
 * application object is made and given its name, icon and a window-size event filter. The system's
 * settings, clipboard, shell, hotkeys, keystroke sender, clock and session-lock signals are
 * gathered into one set of services. The main window is then created and run inside the
 * application's guarded start-up and event loop.
 */
#include "app/GuardedApplication.h"
#include "platform/Clipboard.h"
#include "platform/GlobalHotkeys.h"
#include "platform/KeystrokeSender.h"
#include "platform/ProcessProtection.h"
#include "platform/SessionLockSignals.h"
#include "platform/Shell.h"
#include "platform/WindowSizeHints.h"
#include "settings/RegistryManager.h"
#include "supervision/Clock.h"
#include "ui/main/TMain.h"

#include <QDir>
#include <QIcon>

int main(int argc, char *argv[])
{
    ProtectProcessMemory();
    GuardedApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sekrova"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/sekrova.svg")));
    // The filter has the application as its parent, so Qt deletes it together with the
    // application.
    application.installEventFilter(new WindowSizeHints(&application));

    RegistryManager settings;
    SystemClipboard clipboard;
    SystemShell shell;
    const auto hotkeys = CreateSystemGlobalHotkeys();
    const auto keystrokes = CreateSystemKeystrokeSender();
    const auto sessionLock = CreateSystemSessionLockSignals();
    // The home folder stands where the desktop folder's parent did.
    const MainWindowServices services{settings, clipboard, shell, *hotkeys, *keystrokes,
                                      std::make_shared<SystemClock>(), QDir::homePath(),
                                      {}, // the user's autostart folder
                                      sessionLock.get()};

    return application.Run([&] {
        TMain window(services);
        // The window gets the arguments without the program's own path. When it refuses them, the
        // program ends with status 1 and the event loop never starts.
        if (!window.FormCreate(application.arguments().mid(1)))
            return 1;
        window.ShowAtStart();
        return QApplication::exec();
    });
}
