#pragma once

#include "store/FileManager.h"

#include <QMainWindow>
#include <QString>

#include <memory>

#include "ui/main/MainWindowServices.h"
#include "ui/main/RecentFiles.h"

class EntryListModel;
class PasswordData;
class PasswordDataHolder;
class QAction;
class QLabel;
class QMenu;

namespace Ui {
class TMain;
}

// The main window: the list of entries on the left, the selected entry on the right.
// Its code is spread over one file per concern; this one builds the window.
class TMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit TMain(const MainWindowServices &services, QWidget *parent = nullptr);
    ~TMain() override;

    // Start-up: chooses the datafile, asks for its password and loads it. False when the
    // user gave up at a password prompt; the application is then quitting.
    bool FormCreate(const QStringList &arguments);
    void OpenDataFile(const QString &path);

    // The list and what it shows.
    void FillEntryList(int index, const PasswordDataHolder &holder);
    void RefreshEntryList();
    void ShowSelectedEntry();
    void SelectEntry(int index);
    void UpdateCommandStates();
    void SetCaptions();
    std::unique_ptr<PasswordData> MakeEntryCopy(int index) const;
    void ApplyMasking();

    // Entry commands.
    bool RemoveSelectedEntry();
    void CopyEntryButtonClick();
    void MoveEntryUpButtonClick();
    void MoveEntryDownButtonClick();
    void SortEntries(bool ascending);
    void CopyUserNameButtonClick();
    void CopyPasswordButtonClick();

    // Datafile commands.
    void FileNewDatabaseMenuClick();
    void FileOpenDatabaseMenuClick();
    void RecentMenuClick(int position);
    void ChangeStorageFileMenuClick();
    void ChangePasswordMenuClick();
    void FileExitMenuClick();

    const PasswordDataHolder *Entries() const { return m_entries.get(); }
    QString DatafilePath() const { return m_datafilePath; }
    bool IsDatafileLoaded() const { return m_datafileLoaded; }
    void SetPrinterAvailable(bool available) { m_printerAvailable = available; }

private:
    int SelectionIndex() const;
    QString DatafileName() const;
    void SetEnabled(const QString &control, bool enabled);
    void BuildStatusBar();
    void BuildPopupMenus();
    void ConnectList();

    bool SaveEntries();
    bool AskPassword(const QString &prompt, QByteArray *password, bool terminateOnFailure);
    bool FirstRun(QByteArray *password, bool *createNew);
    bool AskNewPassword(const QString &path, QByteArray *password, bool *confirmed);
    bool LoadDatafile(const QString &path, const QByteArray &password, bool createNew);
    void ShowNoDatafileLoaded();
    void UpdateRecentFiles(const QString &path, bool dropNewest);
    void PlaceWindow();
    void ConnectCommands();
    void closeEvent(QCloseEvent *event) override;

    std::unique_ptr<Ui::TMain> m_ui;
    MainWindowServices m_services;
    RegistryManager &m_settings;
    RecentFiles m_recentFiles;
    EntryListModel *m_listModel = nullptr;
    QMenu *m_descriptionMenu = nullptr;
    QLabel *m_infoPanel = nullptr;
    QLabel *m_datafilePanel = nullptr;
    QLabel *m_modifiedPanel = nullptr;

    std::unique_ptr<PasswordDataHolder> m_entries;
    FileManager m_fileManager;
    QString m_datafilePath;
    bool m_datafileLoaded = false;
    bool m_printerAvailable = false;
};
