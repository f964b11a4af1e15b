// Commands on the datafile as a whole: new, open, change of name, change of password, exit.
#include "ui/main/TMain.h"

#include "ui_TMain.h"

#include "platform/FileDialogs.h"
#include "platform/MessageBoxes.h"
#include "settings/RegistryManager.h"
#include "settings/SettingsTable.h"
#include "settings/TypedSettings.h"
#include "store/DatafileSession.h"
#include "store/KeyMaterial.h"
#include "ui/dialogs/TPasswordsDialog.h"
#include "ui/main/KeyWork.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// Pairs of description and pattern separated by '|', offering the datafile type first and all
// files second.
const QString kDatafileFilter = QStringLiteral("Sekrova Data File (*.skx)|*.skx|All files (*.*)|*.*");

void Warn(QWidget *parent, const QString &caption, const QString &text)
{
    MessageBoxes::Show(caption, text, MessageBoxes::Icon::Warning, MessageBoxes::Buttons::Ok, parent);
}

bool ConfirmOverwrite(QWidget *parent, const QString &path)
{
    // Only a Yes answer returns true. Any other answer counts as No.
    return MessageBoxes::Show(QStringLiteral("Datafile exists!"),
                              QStringLiteral("Are you sure you want to overwrite the datafile") + kCrLf
                                  + QLatin1Char('"') + path + QStringLiteral("\"?"),
                              MessageBoxes::Icon::Warning, MessageBoxes::Buttons::YesNo, parent)
           == MessageBoxes::Answer::Yes;
}

bool SamePath(const QString &a, const QString &b)
{
    // Compares the absolute forms, so a relative name and a full path to the same file count as
    // one.
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

}

void TMain::FileNewDatabaseMenuClick()
{
    // The save dialog starts in the folder of the open datafile and suggests a file name.
    const QString path = FileDialogs::ChooseFileName(
        FileDialogs::Kind::Save,
        {QStringLiteral("Specify new datafile to be used."), QFileInfo(m_datafilePath).path(),
         QStringLiteral("Sekrova_V25.skx"), kDatafileFilter, 1},
        this);
    // An empty path ends the command with nothing changed.
    if (path.isEmpty())
        return;
    // Replacing an existing file, above all the open datafile, must be a choice.
    if (QFileInfo::exists(path) && !ConfirmOverwrite(this, path))
        return;

    bool confirmed = false;
    const std::optional<KeyMaterial> key = AskNewPassword(path, &confirmed);
    // Any empty result, whatever its cause, gets the same warning and leaves the open datafile in
    // place.
    if (!key) {
        Warn(this, QStringLiteral("No password!"),
             QStringLiteral("Can not open a new datafile without a valid password.") + kCrLf + kCrLf
                 + QStringLiteral("No datafile will be created.") + kCrLf);
        return;
    }

    // The new datafile is written before the open one is let go.
    DatafileSession::OpenResult created = DatafileSession::Create(path, *key);
    // On failure the current session stays open and untouched.
    if (!created.session) {
        Warn(this, QStringLiteral("Datafile not created!"),
             QStringLiteral("The datafile could not be created:") + kCrLf + QLatin1Char('"') + path
                 + QStringLiteral("\"") + kCrLf + created.error);
        return;
    }
    // The session is swapped only after Create succeeded. The path then goes into the recent files
    // and the settings, the list is refilled, and the command states follow the new row count.
    UseSession(std::move(created.session));
    UpdateRecentFiles(path, false);
    m_settings.WriteSetting(SettingName::StorageFileEntry, path);
    FillEntryList(0, *Entries());
    UpdateCommandStates();
}

void TMain::FileOpenDatabaseMenuClick()
{
    const QString path = FileDialogs::ChooseFileName(
        FileDialogs::Kind::Open,
        {QStringLiteral("Specify datafile to be used."), QFileInfo(m_datafilePath).path(), QString(), kDatafileFilter, 1},
        this);
    if (!path.isEmpty())
        OpenDataFile(path);
}

void TMain::ChangeStorageFileMenuClick()
{
    if (!m_session)
        return;
    // Here the dialog suggests the current full path and sets no starting folder.
    const QString path = FileDialogs::ChooseFileName(
        FileDialogs::Kind::Save,
        {QStringLiteral("Specify datafile in which encrypted data will be stored."), QString(), m_datafilePath,
         kDatafileFilter, 1},
        this);
    if (path.isEmpty())
        return;
    if (QFileInfo::exists(path) && !ConfirmOverwrite(this, path))
        return;

    // The new file is written first; the old one goes only once that worked.
    const QString oldPath = m_datafilePath;
    const DatafileSession::WriteResult result = m_session->ChangeName(path);
    // If the file was changed from outside since it was read, the command stops and the datafile
    // is reloaded instead of showing a warning.
    if (result.status == DatafileSession::WriteResult::Status::ChangedOutside) {
        ReloadChangedDatafile(true);
        return;
    }
    if (!result.Ok()) {
        Warn(this, QStringLiteral("Datafile not written!"),
             QStringLiteral("The datafile could not be written to") + kCrLf + QLatin1Char('"') + path
                 + QStringLiteral("\"") + kCrLf + result.error + kCrLf + QStringLiteral("It keeps its name."));
        return;
    }
    // The path and the file watch move to the new name before any warning, because the data now
    // lives there even if the old copy remains.
    m_datafilePath = path;
    WatchDatafile();
    if (!result.oldFileError.isEmpty())
        Warn(this, QStringLiteral("Old datafile not deleted!"),
             QStringLiteral("The datafile now lives in") + kCrLf + QLatin1Char('"') + path + QStringLiteral("\",")
                 + kCrLf + QStringLiteral("but its old copy could not be deleted:") + kCrLf + QLatin1Char('"')
                 + oldPath + QLatin1Char('"') + kCrLf + result.oldFileError);
    // Saving under the same absolute name leaves the recent files as they are.
    if (!SamePath(oldPath, path))
        UpdateRecentFiles(path, true);
    m_settings.WriteSetting(SettingName::StorageFileEntry, path);
    ShowSelectedEntry();
    m_datafilePanel->setText(DatafileName());
}

void TMain::ChangePasswordMenuClick()
{
    if (!m_session)
        return;
    // The current protection sets both the header's wording and the checkbox's initial tick.
    const bool strong = m_session->Key().GetProtection() == KeyMaterial::Protection::Strong;
    TPasswordsDialog dialog(this,
                            QStringLiteral("To change the password you will have to specify") + kCrLf
                                + QStringLiteral("the current password.") + kCrLf + kCrLf
                                + (strong ? QStringLiteral("The datafile has strong encryption.")
                                          : QStringLiteral("The datafile has the legacy encryption.")),
                            QStringLiteral("Enter current password:"), QStringLiteral("Enter new password:"),
                            QStringLiteral("Repeat new password:"));
    dialog.OfferProtectionChoice(strong);
    // Anything but the OK button ends the command with nothing changed.
    if (dialog.exec() != QDialog::Accepted || !dialog.WasConfirmed())
        return;

    // The key is taken by value, so the work below runs on its own copy.
    const KeyMaterial held = m_session->Key();
    const QString current = dialog.PasswordOne();
    // Checking the current password runs through RunKeyWork, as does deriving the new key further
    // down.
    if (!RunKeyWork([&held, &current] { return held.IsMadeFrom(current); })) {
        // PasswordProblem may give a more specific reason. When it gives none, the generic text is
        // shown.
        const QString problem = KeyMaterial::PasswordProblem(current, held.GetProtection());
        Warn(this, QStringLiteral("Password incorrect!"),
             (problem.isEmpty() ? QStringLiteral("Specified password incorrect!") : problem) + kCrLf
                 + QStringLiteral("Password will NOT be changed."));
        return;
    }
    // The new password is compared with its repeat only after the current one has been verified.
    if (dialog.PasswordTwo() != dialog.PasswordThree()) {
        Warn(this, QStringLiteral("Passwords mismatch!"),
             QStringLiteral("Mismatch of repeated password!") + kCrLf + QStringLiteral("Password will NOT be changed."));
        return;
    }
    // The protection comes from the checkbox, so this command can also switch between legacy and
    // strong encryption.
    const KeyMaterial::Protection protection =
        dialog.StrongChosen() ? KeyMaterial::Protection::Strong : KeyMaterial::Protection::Legacy;
    const QString typed = dialog.PasswordTwo();
    QString error;
    const std::optional<KeyMaterial> key =
        RunKeyWork([&typed, protection, &error] { return KeyMaterial::ForNewPassword(typed, protection, &error); });
    if (!key) {
        Warn(this, QStringLiteral("Password not usable!"), error + kCrLf + QStringLiteral("Password will NOT be changed."));
        return;
    }
    // When RekeyDatafile returns false, it has already warned or reloaded.
    if (!RekeyDatafile(*key, QStringLiteral("Password will NOT be changed.")))
        return;
    MessageBoxes::Show(QStringLiteral("Password's changed!"), QStringLiteral("Password has been changed!") + kCrLf,
                       MessageBoxes::Icon::Information, MessageBoxes::Buttons::Ok, this);
}

bool TMain::RekeyDatafile(const KeyMaterial &key, const QString &notChanged)
{
    // notChanged is appended to the failure text, so each caller can say what was not done.
    const DatafileSession::WriteResult result = m_session->ChangeKey(key);
    if (result.status == DatafileSession::WriteResult::Status::ChangedOutside) {
        ReloadChangedDatafile(true);
        return false;
    }
    if (!result.Ok()) {
        Warn(this, QStringLiteral("Datafile not written!"), result.error + kCrLf + notChanged);
        return false;
    }
    // The encryption shown in the window is refreshed only after a successful write.
    ShowEncryption();
    return true;
}

void TMain::FileExitMenuClick()
{
    // Quitting closes the window, and closing it comes back here.
    if (m_ending)
        return;
    // The flag is set before any dialog or quit, so the close that follows returns here at once.
    m_ending = true;
    // A backup is tried only with a loaded datafile, an open session and MakeBackUpFilesEntry on.
    // A failed backup only warns and never stops the exit.
    if (m_datafileLoaded && m_session && Settings::ReadFlag(m_settings, SettingName::MakeBackUpFilesEntry)) {
        const DatafileSession::BackupResult backup = m_session->Backup();
        if (!backup.made)
            Warn(this, QStringLiteral("Backup not made!"),
                 QStringLiteral("The backup of the datafile") + kCrLf + QLatin1Char('"') + m_datafilePath
                     + QLatin1Char('"') + kCrLf + QStringLiteral("was not replaced: ") + backup.error + kCrLf
                     + QStringLiteral("The previous backup is kept."));
    }
    // Quitting closes the window, and closeEvent then finds m_ending already set.
    QCoreApplication::quit();
}

void TMain::closeEvent(QCloseEvent *event)
{
    FileExitMenuClick();
    // The close is always accepted after the exit path, including its backup, has run.
    event->accept();
}
