// The notification-area icon, the two global hotkeys, hiding and re-lock on restore.
#include "ui/main/SekrovaImpl.h"

#include "platform/GlobalHotkeys.h"
#include "platform/HotkeyKeys.h"
#include "platform/MessageBoxes.h"
#include "settings/RegistryManager.h"
#include "settings/SettingsTable.h"
#include "settings/TypedSettings.h"

#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindowStateChangeEvent>

namespace {

constexpr int kRestoreHotkeyId = 1;
constexpr int kMinimizeHotkeyId = 2;

}

void TMain::BuildTrayIcon()
{
    m_trayIcon = new QSystemTrayIcon(windowIcon(), this);
    m_trayIcon->setToolTip(QStringLiteral("Sekrova"));
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("TrayPopupMenu"));
    QAction *restore = menu->addAction(QStringLiteral("Restore"));
    restore->setObjectName(QStringLiteral("TrayRestoreMenu"));
    QAction *close = menu->addAction(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("TrayCloseMenu"));
    connect(restore, &QAction::triggered, this, &TMain::TrayRestoreMenuClick);
    connect(close, &QAction::triggered, this, &TMain::TrayCloseMenuClick);
    m_trayIcon->setContextMenu(menu);
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            TrayIconRestore();
    });
    m_trayIcon->show();
}

void TMain::RegisterHotkeys()
{
    m_restoreKey = HotkeyKeys::KeyFromSetting(m_settings.ReadSetting(SettingName::RestoreKeyEntry), 'U');
    m_minimizeKey = HotkeyKeys::KeyFromSetting(m_settings.ReadSetting(SettingName::MinimizeKeyEntry), 'D');
    // A second instance finds the keys taken and goes on without them, as it always has.
    m_services.hotkeys.Register(kRestoreHotkeyId, m_restoreKey);
    m_services.hotkeys.Register(kMinimizeHotkeyId, m_minimizeKey);
    // Registering again must not connect twice; Qt refuses a unique connection to a lambda.
    disconnect(&m_services.hotkeys, &GlobalHotkeys::Pressed, this, nullptr);
    connect(&m_services.hotkeys, &GlobalHotkeys::Pressed, this, [this](int, int key) { HotkeyPressed(key); });
}

void TMain::HotkeyPressed(int key)
{
    if (key == m_restoreKey)
        TrayIconRestore();
    else if (key == m_minimizeKey && !IsMinimized())
        MinimizeWindow();
}

bool TMain::IsMinimized() const
{
    return isHidden() || isMinimized();
}

void TMain::MinimizeWindow()
{
    // Without a notification area a hidden window could not be found again.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        hide();
    else
        showMinimized();
}

void TMain::RestoreWindow()
{
    showNormal();
    raise();
    activateWindow();
    CheckExpiredEntries();
}

void TMain::TrayIconRestore()
{
    if (m_restoring || !IsMinimized()) {
        if (!IsMinimized() && !isMaximized())
            RestoreWindow();
        return;
    }
    m_restoring = true;
    QByteArray password;
    if (m_settings.ReadSetting(SettingName::PromptForPasswordEntry) == FlagText::False
        || AskPassword(QStringLiteral("Enter password to re-open application."), &password, false))
        RestoreWindow();
    m_restoring = false;
}

void TMain::TrayRestoreMenuClick()
{
    if (IsMinimized())
        TrayIconRestore();
}

void TMain::TrayCloseMenuClick()
{
    // Ends the program without the exit command's backup.
    if (MessageBoxes::Show(QStringLiteral("Termination confirmation!"),
                           QStringLiteral("Are you sure you want to close the \"Sekrova\" application?"),
                           MessageBoxes::Icon::Information, MessageBoxes::Buttons::YesNo, this)
        == MessageBoxes::Answer::Yes)
        QCoreApplication::quit();
}

void TMain::ShowAtStart()
{
    if (Settings::ReadFlag(m_settings, SettingName::LaunchMinimizedEntry))
        MinimizeWindow();
    else
        show();
}

void TMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // After the window is on screen, not inside its show.
    QTimer::singleShot(0, this, &TMain::CheckExpiredEntries);
}

void TMain::ReleaseHotkeys()
{
    m_services.hotkeys.Unregister(kRestoreHotkeyId);
    m_services.hotkeys.Unregister(kMinimizeHotkeyId);
}

void TMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized()
        && QSystemTrayIcon::isSystemTrayAvailable()) {
        // The window's own minimize button hides it into the tray as well.
        QTimer::singleShot(0, this, &TMain::hide);
    }
}
