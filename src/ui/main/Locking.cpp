// Locking after a while without input and when the desktop locks; the clipboard's countdown.
#include "ui/main/TMain.h"

#include "platform/SessionLockSignals.h"
#include "settings/SettingsTable.h"
#include "settings/TypedSettings.h"
#include "ui/dialogs/TAddDialog.h"
#include "ui/main/ClearingClipboard.h"
#include "ui/main/IdleWatch.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

namespace {

// How often the time without input is compared with the limit, which is whole minutes.
constexpr int kIdleCheckIntervalMs = 5000;
// How soon a held lock looks again whether the command that held it is over.
constexpr int kHeldLockRetryMs = 250;

}

void TMain::BuildLocking()
{
    m_clipboard = new ClearingClipboard(m_services.clipboard, m_settings, m_services.clock, this);
    m_clipboard->setObjectName(QStringLiteral("ClearingClipboard"));
    connect(m_clipboard, &ClearingClipboard::CountdownChanged, this, &TMain::ShowInfo);

    m_idleWatch = new IdleWatch(m_services.clock, this);
    auto *idleTimer = new QTimer(this);
    idleTimer->setInterval(kIdleCheckIntervalMs);
    connect(idleTimer, &QTimer::timeout, this, &TMain::LockIfIdle);
    idleTimer->start();

    if (m_services.sessionLock)
        connect(m_services.sessionLock, &SessionLockSignals::Locked, this, &TMain::DesktopLocked);
}

void TMain::Lock()
{
    if (!IsMinimized())
        MinimizeWindow();
}

void TMain::LockIfIdle()
{
    const int minutes = Settings::ReadNumber(m_settings, SettingName::LockAfterIdleMinutesEntry);
    if (minutes > 0 && m_idleWatch->IdleSeconds() >= minutes * 60 && !EditorHoldsInput())
        Lock();
}

void TMain::DesktopLocked()
{
    if (Settings::ReadFlag(m_settings, SettingName::LockOnScreenLockEntry))
        Lock();
}

void TMain::KeyWorkEnded()
{
    m_keyWorkRuns = false;
    if (m_lockHeld)
        QTimer::singleShot(0, this, &TMain::LockWhenCommandEnds);
}

// A lock asked for while a command unlocked, opened or re-keyed the datafile comes once the
// command is over: its messages and the session it opened belong to the locked window.
void TMain::LockWhenCommandEnds()
{
    if (!m_lockHeld)
        return;
    if (CommandRuns()) {
        QTimer::singleShot(kHeldLockRetryMs, this, &TMain::LockWhenCommandEnds);
        return;
    }
    m_lockHeld = false;
    if (!m_lock.IsLocked())
        MinimizeWindow();
}

// An editor with input not yet saved is work in progress: locking waits until it closes.
bool TMain::EditorHoldsInput() const
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        const auto *editor = qobject_cast<TAddDialog *>(widget);
        if (editor && editor->isVisible() && editor->HasUnsavedInput())
            return true;
    }
    return false;
}

void TMain::ShowInfo()
{
    if (const int seconds = m_clipboard->SecondsLeft())
        m_infoPanel->setText(QStringLiteral("Clipboard cleared in %1 s").arg(seconds));
    else
        m_infoPanel->setText(m_datafileLoaded ? QStringLiteral("Info: ") : QStringLiteral("No data file loaded."));
}
