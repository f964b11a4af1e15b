// Start-up, unlocking and opening a datafile.
#include "ui/main/SekrovaImpl.h"

#include "ui_TMain.h"

#include "platform/MessageBoxes.h"
#include "platform/WindowPlacement.h"
#include "settings/RegistryManager.h"
#include "settings/SettingsTable.h"
#include "settings/StartUpSettings.h"
#include "store/ConvertedDatafile.h"
#include "store/DatafileMarker.h"
#include "store/FileError.h"
#include "store/PasswordDataHolder.h"
#include "store/Windows1252.h"
#include "ui/dialogs/PwdsDialog.h"
#include "ui/main/MainWindowNotifier.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString OpenPrompt(const QString &path)
{
    return QStringLiteral("Enter password to open the datafile,") + kCrLf + kCrLf + QLatin1Char('"') + path
           + QStringLiteral("\".") + kCrLf;
}

void Warn(QWidget *parent, const QString &caption, const QString &text)
{
    MessageBoxes::Show(caption, text, MessageBoxes::Icon::Warning, MessageBoxes::Buttons::Ok, parent);
}

bool IsExistingFile(const QString &path)
{
    return QFileInfo(path).isFile();
}

}

bool TMain::FormCreate(const QStringList &arguments)
{
    m_printerAvailable = true; // with no system printer the listing goes to a PDF file

    QByteArray password;
    bool createNew = false;
    const QString stored = m_settings.ReadSetting(SettingName::StorageFileEntry);
    if (IsExistingFile(stored)) {
        m_datafilePath = stored;
        if (!arguments.isEmpty()) {
            m_datafilePath = QFileInfo(arguments.first()).absoluteFilePath();
            m_settings.WriteSetting(SettingName::StorageFileEntry, m_datafilePath);
        }
        if (!AskPassword(OpenPrompt(m_datafilePath), &password, true))
            return false;
    } else {
        createNew = true;
        if (!FirstRun(&password, &createNew))
            return false;
        m_datafilePath = m_settings.ReadSetting(SettingName::StorageFileEntry);
    }

    Settings::RepairSettingsAtStartUp(m_settings);
    ApplyMasking();
    if (LoadDatafile(m_datafilePath, password, createNew))
        FillEntryList(0, *m_entries);

    m_recentFiles.Load(m_settings);
    UpdateRecentFiles(m_datafilePath, false);
    UpdateCommandStates();
    RegisterHotkeys();
    BuildTrayIcon();
    PlaceWindow();
    SetCaptions();
    StartExpirySupervisor();
    return true;
}

bool TMain::AskPassword(const QString &prompt, QByteArray *password, bool terminateOnFailure)
{
    TPasswordsDialog dialog(this, prompt, QStringLiteral("Password:"));
    for (int attempt = 0; attempt < 3; ++attempt) {
        dialog.ClearPasswords();
        dialog.raise();
        // Only OK counts as an attempt: closing the box is a cancel whatever came before.
        const bool confirmed = dialog.exec() == QDialog::Accepted && dialog.WasConfirmed();
        raise();
        if (!confirmed) {
            if (terminateOnFailure)
                Warn(this, QStringLiteral("Password confirmation cancelled!"),
                     QStringLiteral("Password must be verified!") + kCrLf + QStringLiteral("Will terminate."));
            return false;
        }
        QByteArray typed;
        if (Windows1252::Encode(dialog.PasswordOne(), &typed) && m_fileManager.VerifyPassword(m_datafilePath, typed)) {
            *password = typed;
            return true;
        }
        if (attempt < 2)
            Warn(this, QStringLiteral("Incorrect password!"),
                 QStringLiteral("Incorrect password!") + kCrLf + QStringLiteral("Please try again."));
    }
    QString text = QStringLiteral("Max number of login attempts reached!");
    if (terminateOnFailure)
        text += kCrLf + QStringLiteral("Will terminate.");
    Warn(this, QStringLiteral("Access violation!"), text);
    return false;
}

bool TMain::AskNewPassword(const QString &path, QByteArray *password, bool *confirmed)
{
    TPasswordsDialog dialog(this,
                            QStringLiteral("Specify the password to be used for encryption of the datafile,") + kCrLf
                                + QLatin1Char('"') + path + QStringLiteral("\",") + kCrLf
                                + QStringLiteral("and for unlocking of the application."),
                            QStringLiteral("Enter encryption password:"), QStringLiteral("Repeat encryption passord:"));
    for (;;) {
        dialog.ClearPasswords();
        *confirmed = dialog.exec() == QDialog::Accepted && dialog.WasConfirmed();
        if (!*confirmed)
            return false;
        if (dialog.PasswordOne() != dialog.PasswordTwo()) {
            Warn(this, QStringLiteral("Passwords mismatch!"),
                 QStringLiteral("The two specified passwords did not match!") + kCrLf
                     + QStringLiteral("Please try again."));
            continue;
        }
        QString error;
        if (Windows1252::Encode(dialog.PasswordOne(), password, &error))
            return true;
        Warn(this, QStringLiteral("Password not usable!"), error + kCrLf + QStringLiteral("Please try again."));
    }
}

bool TMain::FirstRun(QByteArray *password, bool *createNew)
{
    const QString path = QDir(m_services.defaultFolder).filePath(QStringLiteral("PwdDatabase.skx"));
    if (IsExistingFile(path)) {
        m_settings.WriteSetting(SettingName::StorageFileEntry, path);
        m_datafilePath = path;
        if (!AskPassword(QStringLiteral("An already existing datafile found") + kCrLf + kCrLf + OpenPrompt(path),
                         password, true))
            return false;
        *createNew = false;
    } else {
        bool confirmed = false;
        if (!AskNewPassword(path, password, &confirmed)) {
            Warn(this, QStringLiteral("No password!"),
                 QStringLiteral("Can not start up without a valid password.") + kCrLf
                     + QStringLiteral("Will terminate."));
            return false;
        }
    }
    Settings::WriteFirstRunSettings(m_settings, path);
    return true;
}

bool TMain::LoadDatafile(const QString &path, const QByteArray &password, bool createNew)
{
    MainWindowNotifier notifier(this);
    try {
        auto holder = std::make_unique<PasswordDataHolder>(path, password, DatafileMarker(), createNew, &notifier);
        m_datafilePath = path;
        if (holder->GetNewFileName() != PasswordDataHolder::kStillTheSame) {
            QString error;
            m_datafilePath = MoveConvertedDatafile(path, holder->GetNewFileName(), &error);
            m_settings.WriteSetting(SettingName::StorageFileEntry, m_datafilePath);
            if (!error.isEmpty())
                Warn(this, QStringLiteral("Converting datafile."), error);
        }
        m_entries = std::move(holder);
        SetDatafileLoaded(true);
        return true;
    } catch (const FileError &error) {
        if (error.GetKind() == FileError::Kind::Io)
            Warn(this, QStringLiteral("Datafile not available!"), error.GetMessage());
    } catch (const std::exception &error) {
        Warn(this, QStringLiteral("Datafile not available!"),
             QStringLiteral("The datafile could not be loaded: ") + QString::fromLocal8Bit(error.what()));
    }
    if (!m_entries)
        SetDatafileLoaded(false);
    return false;
}

void TMain::SetDatafileLoaded(bool loaded)
{
    m_datafileLoaded = loaded;
    ShowInfo();
}

void TMain::OpenDataFile(const QString &path)
{
    const QString previousPath = m_datafilePath;
    m_datafilePath = path; // the prompt checks the password against this file
    QByteArray password;
    if (AskPassword(OpenPrompt(path), &password, false) && LoadDatafile(path, password, false)) {
        m_settings.WriteSetting(SettingName::StorageFileEntry, m_datafilePath);
        UpdateRecentFiles(m_datafilePath, false);
    } else {
        // The datafile that was open stays the one every later save writes to, whatever
        // the settings say by now (another instance may have changed them).
        m_datafilePath = previousPath;
    }
    if (m_entries)
        FillEntryList(0, *m_entries);
    UpdateCommandStates();
}

void TMain::PlaceWindow()
{
    resize(600, 300 + menuBar()->sizeHint().height() + m_ui->ToolBar->sizeHint().height()
                  + m_ui->StatusBar->sizeHint().height());
    WindowPlacement::CentreOnScreen(*this);
}
