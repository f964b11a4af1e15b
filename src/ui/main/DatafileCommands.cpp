// Commands on the datafile as a whole: new, open, change of name, change of password, exit.
#include "ui/main/SekrovaImpl.h"

#include "ui_TMain.h"

#include "platform/FileDialogs.h"
#include "platform/MessageBoxes.h"
#include "settings/RegistryManager.h"
#include "settings/SettingsTable.h"
#include "settings/TypedSettings.h"
#include "store/Backup.h"
#include "store/DatafileMarker.h"
#include "store/FileError.h"
#include "store/PasswordDataHolder.h"
#include "store/Windows1252.h"
#include "ui/dialogs/PwdsDialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kDatafileFilter = QStringLiteral("Sekrova Data File (*.skx)|*.skx|All files (*.*)|*.*");

void Warn(QWidget *parent, const QString &caption, const QString &text)
{
    MessageBoxes::Show(caption, text, MessageBoxes::Icon::Warning, MessageBoxes::Buttons::Ok, parent);
}

bool ConfirmOverwrite(QWidget *parent, const QString &path)
{
    return MessageBoxes::Show(QStringLiteral("Datafile exists!"),
                              QStringLiteral("Are you sure you want to overwrite the datafile") + kCrLf
                                  + QLatin1Char('"') + path + QStringLiteral("\"?"),
                              MessageBoxes::Icon::Warning, MessageBoxes::Buttons::YesNo, parent)
           == MessageBoxes::Answer::Yes;
}

bool SamePath(const QString &a, const QString &b)
{
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

}

void TMain::FileNewDatabaseMenuClick()
{
    const QString path = FileDialogs::ChooseFileName(
        FileDialogs::Kind::Save,
        {QStringLiteral("Specify new datafile to be used."), QFileInfo(m_datafilePath).path(),
         QStringLiteral("Sekrova_V25.skx"), kDatafileFilter, 1},
        this);
    if (path.isEmpty())
        return;
    // Replacing an existing file, above all the open datafile, must be a choice.
    if (QFileInfo::exists(path) && !ConfirmOverwrite(this, path))
        return;

    QByteArray password;
    bool confirmed = false;
    if (!AskNewPassword(path, &password, &confirmed)) {
        Warn(this, QStringLiteral("No password!"),
             QStringLiteral("Can not open a new datafile without a valid password.") + kCrLf + kCrLf
                 + QStringLiteral("No datafile will be created.") + kCrLf);
        return;
    }

    // The new datafile is written before the open one is let go.
    std::unique_ptr<PasswordDataHolder> created;
    try {
        created = std::make_unique<PasswordDataHolder>(path, password, DatafileMarker(), true);
    } catch (const std::exception &error) {
        const auto *fileError = dynamic_cast<const FileError *>(&error);
        Warn(this, QStringLiteral("Datafile not created!"),
             QStringLiteral("The datafile could not be created:") + kCrLf + QLatin1Char('"') + path
                 + QStringLiteral("\"") + kCrLf
                 + (fileError ? fileError->GetMessage() : QString::fromLocal8Bit(error.what())));
        return;
    }
    m_entries = std::move(created);
    m_datafilePath = path;
    UpdateRecentFiles(path, false);
    m_settings.WriteSetting(SettingName::StorageFileEntry, path);
    SetDatafileLoaded(true);
    FillEntryList(0, *m_entries);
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
    if (!m_entries)
        return;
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
    QString error;
    if (!m_entries->Save(path, DatafileMarker(), &error)) {
        Warn(this, QStringLiteral("Datafile not written!"),
             QStringLiteral("The datafile could not be written to") + kCrLf + QLatin1Char('"') + path
                 + QStringLiteral("\"") + kCrLf + error + kCrLf + QStringLiteral("It keeps its name."));
        return;
    }
    const QString oldPath = m_datafilePath;
    m_datafilePath = path;
    if (!SamePath(oldPath, path)) {
        QFile::setPermissions(oldPath, QFile::permissions(oldPath) | QFileDevice::WriteOwner);
        QFile old(oldPath);
        if (!old.remove())
            Warn(this, QStringLiteral("Old datafile not deleted!"),
                 QStringLiteral("The datafile now lives in") + kCrLf + QLatin1Char('"') + path + QStringLiteral("\",")
                     + kCrLf + QStringLiteral("but its old copy could not be deleted:") + kCrLf + QLatin1Char('"')
                     + oldPath + QLatin1Char('"') + kCrLf + old.errorString());
        UpdateRecentFiles(path, true);
    }
    m_settings.WriteSetting(SettingName::StorageFileEntry, path);
    ShowSelectedEntry();
    m_datafilePanel->setText(DatafileName());
}

void TMain::ChangePasswordMenuClick()
{
    if (!m_entries)
        return;
    TPasswordsDialog dialog(this,
                            QStringLiteral("To change the password you will have to specify") + kCrLf
                                + QStringLiteral("the current password."),
                            QStringLiteral("Enter current password:"), QStringLiteral("Enter new password:"),
                            QStringLiteral("Repeat new password:"));
    if (dialog.exec() != QDialog::Accepted || !dialog.WasConfirmed())
        return;

    QByteArray current;
    if (!Windows1252::Encode(dialog.PasswordOne(), &current) || current != m_entries->GetPassword()) {
        Warn(this, QStringLiteral("Password incorrect!"),
             QStringLiteral("Specified password incorrect!") + kCrLf + QStringLiteral("Password will NOT be changed."));
        return;
    }
    if (dialog.PasswordTwo() != dialog.PasswordThree()) {
        Warn(this, QStringLiteral("Passwords mismatch!"),
             QStringLiteral("Mismatch of repeated password!") + kCrLf + QStringLiteral("Password will NOT be changed."));
        return;
    }
    QByteArray replacement;
    QString error;
    if (!Windows1252::Encode(dialog.PasswordTwo(), &replacement, &error)) {
        Warn(this, QStringLiteral("Password not usable!"), error + kCrLf + QStringLiteral("Password will NOT be changed."));
        return;
    }
    m_entries->SetPassword(replacement);
    if (!m_entries->Save(m_datafilePath, DatafileMarker(), &error)) {
        m_entries->SetPassword(current);
        Warn(this, QStringLiteral("Datafile not written!"),
             error + kCrLf + QStringLiteral("Password will NOT be changed."));
        return;
    }
    MessageBoxes::Show(QStringLiteral("Password's changed!"), QStringLiteral("Password has been changed!") + kCrLf,
                       MessageBoxes::Icon::Information, MessageBoxes::Buttons::Ok, this);
}

void TMain::FileExitMenuClick()
{
    // Quitting closes the window, and closing it comes back here.
    if (m_ending)
        return;
    m_ending = true;
    if (m_datafileLoaded && m_entries && Settings::ReadFlag(m_settings, SettingName::MakeBackUpFilesEntry))
        MakeBackup(m_fileManager, m_datafilePath, m_entries->GetPassword());
    QCoreApplication::quit();
}

void TMain::closeEvent(QCloseEvent *event)
{
    FileExitMenuClick();
    event->accept();
}
