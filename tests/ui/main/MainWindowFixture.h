#pragma once

#include "ModalScript.h"
#include "RecordingClipboard.h"
#include "RecordingGlobalHotkeys.h"
#include "RecordingKeystrokeSender.h"
#include "RecordingShell.h"
#include "TemporarySettings.h"

#include "platform/SessionLockSignals.h"
#include "settings/RegistryManager.h"
#include "supervision/Clock.h"
#include "ui/main/TMain.h"

#include <QTemporaryDir>

#include <chrono>
#include <memory>

class QLabel;

// A clock that says what the test wants it to.
class SetClock final : public Clock
{
public:
    QDateTime Now() const override { return now; }
    QDateTime now = QDateTime(QDate(2026, 12, 12), QTime(12, 0));
};

// A main window over temporary settings, a temporary folder with copies of the fixture
// datafiles, and recording desktop services.
class MainWindowFixture
{
public:
    // `expirySlice`: how often the daily check's timer reads the clock. Opening a legacy
    // datafile offers the strong protection only when a test asks for it. New datafiles are
    // strong, with the smallest costs, so that tests do not wait for the key derivation.
    explicit MainWindowFixture(std::chrono::milliseconds expirySlice = ExpirySupervisor::kLongestSlice,
                               bool offerStrongProtection = false);
    ~MainWindowFixture();

    // Copies a fixture datafile into the temporary folder and returns its path there.
    QString CopyFixture(const QString &name, const QString &as = QString()) const;
    QString PathOf(const QString &name) const { return m_folder.filePath(name); }
    QString Folder() const { return m_folder.path(); }

    // Stores `path` as the current datafile and starts the window with `password`.
    bool StartWith(const QString &path, const QString &password, const QStringList &arguments = {});

    TMain &Window() { return *m_window; }
    void DestroyWindow() { m_window.reset(); }
    RegistryManager &Settings() { return m_settings; }
    ModalScript &Dialogs() { return m_script; }
    RecordingClipboard &Clipboard() { return m_clipboard; }
    RecordingGlobalHotkeys &Hotkeys() { return m_hotkeys; }
    RecordingKeystrokeSender &Keystrokes() { return m_keystrokes; }
    SetClock &Time() { return *m_clock; }
    // Emit Locked on it as the desktop would.
    SessionLockSignals &SessionLock() { return m_sessionLock; }
    QLabel *Panel(const char *name) const;
    QStringList ListRows() const;

private:
    TemporarySettings m_temporarySettings;
    QTemporaryDir m_folder;
    RegistryManager m_settings;
    RecordingClipboard m_clipboard;
    RecordingShell m_shell;
    RecordingGlobalHotkeys m_hotkeys;
    RecordingKeystrokeSender m_keystrokes;
    SessionLockSignals m_sessionLock;
    std::shared_ptr<SetClock> m_clock = std::make_shared<SetClock>();
    ModalScript m_script;
    std::unique_ptr<TMain> m_window;
};
