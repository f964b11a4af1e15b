#pragma once

#include "ui/dialogs/FoundEntriesHost.h"
#include "ui/main/MainWindowServices.h"
#include "ui/main/RecentFiles.h"
#include "ui/main/WindowLock.h"

#include "store/KeyMaterial.h"

#include <QList>
#include <QMainWindow>
#include <QString>

#include <memory>
#include <optional>

class ClearingClipboard;
class DatafileSession;
class EntryListModel;
class ExpirySupervisor;
class IdleWatch;
class KeystrokeSequence;
class TAddDialog;
class ListingPrinter;
class QSystemTrayIcon;
class PasswordData;
class PasswordDataHolder;
class QFileSystemWatcher;
class QLabel;
class QMenu;

namespace Ui {
class TMain;
}

// The main window: the list of entries on the left, the selected entry on the right.
// Its code is spread over one file per concern; this one builds the window.
class TMain : public QMainWindow, public FoundEntriesHost
{
    Q_OBJECT

public:
    explicit TMain(const MainWindowServices &services, QWidget *parent = nullptr);
    ~TMain() override;

    // Start-up: chooses the datafile, asks for its password and loads it. False when the
    // user gave up at a password prompt; the application is then quitting.
    bool FormCreate(const QStringList &arguments);
    // Shows the window, or only the tray icon when the user chose to start minimized.
    void ShowAtStart();
    void OpenDataFile(const QString &path);

    // The list and what it shows.
    void FillEntryList(int index, const PasswordDataHolder &holder);
    void RefreshEntryList();
    void ShowSelectedEntry();
    void SelectEntry(int index) override;
    void UpdateCommandStates();
    void SetCaptions();
    std::optional<PasswordData> MakeEntryCopy(int index) const override;
    void ApplyMasking();

    // Entry commands.
    void AddEntryButtonClick();
    bool EditSelectedEntry() override;
    bool RemoveSelectedEntry() override;
    void CopyEntryButtonClick();
    void MoveEntryUpButtonClick();
    void MoveEntryDownButtonClick();
    void SortEntries(bool ascending);
    void CopyUserNameButtonClick();
    void CopyPasswordButtonClick();
    void SendUserNameButtonClick();
    void SendPasswordButtonClick();
    void SendUsernameAndPasswordButtonClick();

    // Commands that open a dialog of their own.
    void FindEntryButtonClick();
    void GeneratepasswordMenuClick();
    void OptionsMenuClick();
    void FilePrintMenuClick();
    void FilePrinterSetupMenuClick();
    void HelpAboutSekrovaMenuClick();
    void HelpHelptopicsMenuClick();

    // The expired-entries check: at start-up, on restore and every morning.
    void CheckExpiredEntries();

    // Tray icon, hotkeys and re-lock.
    void MinimizeWindow();
    void RestoreWindow();
    void TrayIconRestore();
    void TrayRestoreMenuClick();
    void TrayCloseMenuClick();
    void HotkeyPressed(int id);
    void RegisterHotkeys();
    void ReleaseHotkeys();
    bool IsMinimized() const;

    // Locking. Lock does what the minimize hotkey does: the window and its dialogs leave the
    // screen, the clipboard loses what the window put there, and coming back asks for the
    // password (unless the user chose otherwise).
    void Lock();
    // Locks once the application has been left alone for "LockAfterIdleMinutesEntry" minutes,
    // but not while an entry editor holds input not yet saved. A timer calls it; tests call it
    // after moving the clock.
    void LockIfIdle();

    // Datafile commands.
    void FileNewDatabaseMenuClick();
    void FileOpenDatabaseMenuClick();
    void RecentMenuClick(int position);
    void ChangeStorageFileMenuClick();
    void ChangePasswordMenuClick();
    void FileExitMenuClick();

    const PasswordDataHolder *Entries() const override;
    QString DatafilePath() const { return m_datafilePath; }
    bool IsDatafileLoaded() const { return m_datafileLoaded; }

private:
    int SelectionIndex() const;
    // The datafile's name without its folder, for the status bar.
    QString DatafileName() const;
    void SetEnabled(const QString &control, bool enabled);
    void BuildStatusBar();
    void BuildEncryptionLabel();
    void BuildPopupMenus();
    void ConnectList();

    // What the password prompt checks a typed password against: the file at the datafile
    // path, or the key of the datafile already open (the re-lock, which needs no file).
    enum class PasswordCheck { AgainstFile, AgainstHeldKey };

    PasswordDataHolder *EditableEntries();
    bool SaveEntries();
    // `key`: what the password opens, the held key itself for the re-lock.
    bool AskPassword(const QString &prompt, std::optional<KeyMaterial> *key, bool terminateOnFailure,
                     PasswordCheck check = PasswordCheck::AgainstFile);
    std::optional<KeyMaterial> UnlockWith(const QString &typed, PasswordCheck check);
    bool FirstRun(std::optional<KeyMaterial> *key, bool *createNew);
    // The key of a new, strong datafile.
    std::optional<KeyMaterial> AskNewPassword(const QString &path, bool *confirmed);
    bool LoadDatafile(const QString &path, const KeyMaterial &key, bool createNew);
    // Once per legacy datafile: asks whether to protect it with strong encryption now.
    void OfferStrongProtection();
    // Writes the datafile under `key`; on failure tells why, ending with `notChanged`.
    bool RekeyDatafile(const KeyMaterial &key, const QString &notChanged);
    void SetDatafileLoaded(bool loaded);
    // The encryption label: the open datafile's protection; hidden while none is open.
    void ShowEncryption();
    void UseSession(std::unique_ptr<DatafileSession> session);
    void WatchDatafile();
    // Another program changed the datafile: its entries replace the list. `changeRefused`:
    // a change of the user's was not written because of it.
    void ReloadChangedDatafile(bool changeRefused);
    void DatafileChangedOnDisk();
    void UpdateRecentFiles(const QString &path, bool dropNewest);
    void PlaceWindow();
    void ConnectCommands();
    void BuildTrayIcon();
    void Conceal();
    void BroughtBackWhileLocked();
    bool RelockAsks() const;
    void BuildLocking();
    void DesktopLocked();
    bool EditorHoldsInput() const;
    // Runs `work`, the slow part of unlocking or of a new key, under the busy cursor (defined
    // in ui/main/KeyWork.h). A lock asked for meanwhile waits until the command is over.
    template <typename Work>
    auto RunKeyWork(Work work) -> decltype(work());
    void KeyWorkEnded();
    void LockWhenCommandEnds();
    // A command's dialog or busy wait is running its own event loop.
    static bool CommandRuns();
    // The info panel: the clipboard's countdown while there is one, else whether a datafile is loaded.
    void ShowInfo();
    void StartExpirySupervisor();
    bool SendText(const QString &text, bool switchApplication);
    bool SendSequence(const KeystrokeSequence &sequence);
    // The editor's entry; nullopt, after saying why, when a text cannot be stored.
    std::optional<PasswordData> EntryFromEditor(const TAddDialog &editor, bool reported);
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

    std::unique_ptr<Ui::TMain> m_ui;
    MainWindowServices m_services;
    RegistryManager &m_settings;
    RecentFiles m_recentFiles;
    EntryListModel *m_listModel = nullptr;
    QMenu *m_descriptionMenu = nullptr;
    QLabel *m_infoPanel = nullptr;
    QLabel *m_datafilePanel = nullptr;
    QLabel *m_modifiedPanel = nullptr;
    QLabel *m_encryptionLabel = nullptr;
    // Every user name and password the window copies or sends goes through this.
    ClearingClipboard *m_clipboard = nullptr;
    IdleWatch *m_idleWatch = nullptr;

    std::unique_ptr<DatafileSession> m_session;
    QFileSystemWatcher *m_datafileWatcher = nullptr;
    QString m_datafilePath;
    bool m_datafileLoaded = false;
    bool m_printerAvailable = false;
    bool m_restoring = false;
    bool m_ending = false;
    bool m_keyWorkRuns = false;
    bool m_lockHeld = false; // asked for during key work, not carried out yet
    QSystemTrayIcon *m_trayIcon = nullptr;
    WindowLock m_lock;
    std::unique_ptr<ListingPrinter> m_listingPrinter;
    // Started last at start-up; stopped first when the window goes.
    std::unique_ptr<ExpirySupervisor> m_expirySupervisor;
};
