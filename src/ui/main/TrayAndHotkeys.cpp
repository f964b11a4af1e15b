// The notification-area icon, the two global hotkeys, hiding and re-lock on restore.
#include "ui/main/TMain.h"

#include "platform/GlobalHotkeys.h"
#include "platform/MessageBoxes.h"
#include "platform/TaskbarHint.h"
#include "settings/RegistryManager.h"
#include "settings/SettingsTable.h"
#include "settings/TypedSettings.h"
#include "ui/dialogs/ApplicationHotkeys.h"
#include "ui/main/ClearingClipboard.h"

#include <QApplication>
#include <QDialog>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindowStateChangeEvent>

void TMain::BuildTrayIcon()
{
    m_trayIcon = new QSystemTrayIcon(QIcon(QStringLiteral(":/icons/sekrova.svg")), this);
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
    // A second instance finds the keys taken and goes on without them, as it always has.
    const auto key = [this](QLatin1StringView setting) { return Settings::ReadHotkey(m_settings, setting).unicode(); };
    m_services.hotkeys.Register(kRestoreHotkeyId, key(SettingName::RestoreKeyEntry));
    m_services.hotkeys.Register(kMinimizeHotkeyId, key(SettingName::MinimizeKeyEntry));
}

void TMain::HotkeyPressed(int id)
{
    // Each id holds exactly the Alt key its setting names, also after the options changed it.
    if (id == kRestoreHotkeyId)
        TrayIconRestore();
    else if (id == kMinimizeHotkeyId && !IsMinimized())
        MinimizeWindow();
}

bool TMain::IsMinimized() const
{
    // Locked counts as minimized also while a window manager shows the emptied window.
    return m_lock.IsLocked() || isHidden() || isMinimized();
}

void TMain::MinimizeWindow()
{
    // Not halfway through unlocking or re-keying: the lock waits for the command's end.
    if (m_keyWorkRuns) {
        m_lockHeld = true;
        return;
    }
    m_lockHeld = false;
    m_clipboard->ClearOwnText();
    // A dialog open over the window goes with it, so no password stays on screen.
    QList<QWidget *> windows{this};
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget != this && widget->isVisible() && qobject_cast<QDialog *>(widget))
            windows.append(widget);
    }
    m_lock.Lock(windows);
    Conceal();
}

void TMain::Conceal()
{
    // Dialogs are iconified, not hidden: hiding would end them as if the user had cancelled.
    for (QWidget *window : m_lock.Windows()) {
        if (window != this)
            window->setWindowState(window->windowState() | Qt::WindowMinimized);
    }
    // Without a notification area a hidden window could not be found again.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        hide();
    else
        showMinimized();
}

void TMain::RestoreWindow()
{
    for (QWidget *window : m_lock.Unlock()) {
        if (window != this)
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    }
    showNormal();
    raise();
    activateWindow();
    CheckExpiredEntries();
}

bool TMain::RelockAsks() const
{
    return m_settings.ReadSetting(SettingName::PromptForPasswordEntry) != FlagText::False;
}

void TMain::TrayIconRestore()
{
    if (m_restoring || !IsMinimized()) {
        if (!IsMinimized() && !isMaximized())
            RestoreWindow();
        return;
    }
    m_restoring = true;
    std::optional<KeyMaterial> key;
    const bool asks = RelockAsks();
    // Hidden, not just iconified, while the prompt is up: no window manager brings it back meanwhile.
    if (asks)
        hide();
    if (!asks
        || AskPassword(QStringLiteral("Enter password to re-open application."), &key, false,
                       PasswordCheck::AgainstHeldKey))
        RestoreWindow();
    else
        Conceal();
    m_restoring = false;
}

// A window manager brought the locked window back (a taskbar click, an activation request):
// it asks for the password with the window out of sight again.
void TMain::BroughtBackWhileLocked()
{
    if (m_lock.IsLocked() && !m_restoring && isVisible() && !isMinimized())
        TrayIconRestore();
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
        == MessageBoxes::Answer::Yes) {
        m_ending = true;
        QCoreApplication::quit();
    }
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
    // While the tray icon stands for the program, the taskbar shows no button for it.
    if (m_trayIcon && QSystemTrayIcon::isSystemTrayAvailable())
        QTimer::singleShot(0, this, [this] { HideFromTaskbar(*this); });
    if (m_lock.IsLocked())
        QTimer::singleShot(0, this, &TMain::BroughtBackWhileLocked);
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
    if (event->type() != QEvent::WindowStateChange)
        return;
    if (isMinimized() && !m_lock.IsLocked() && QSystemTrayIcon::isSystemTrayAvailable()) {
        // The window's own minimize button hides it into the tray as the minimize hotkey does.
        QTimer::singleShot(0, this, [this] {
            if (isMinimized() && !m_lock.IsLocked())
                MinimizeWindow();
        });
    } else if (!isMinimized() && m_lock.IsLocked()) {
        QTimer::singleShot(0, this, &TMain::BroughtBackWhileLocked);
    }
}
