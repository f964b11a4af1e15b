// Start-up, unlocking and opening a datafile.
#include "ui/main/SekrovaImpl.h"

#include "ui_TMain.h"

#include "platform/MessageBoxes.h"
#include "platform/WindowPlacement.h"
#include "settings/RegistryManager.h"
#include "settings/SettingsTable.h"
#include "settings/StartUpSettings.h"
#include "store/DatafileSession.h"
#include "store/KeyMaterial.h"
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
        FillEntryList(0, *Entries());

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

bool TMain::IsRightPassword(const QString &typed, PasswordCheck check, QByteArray *password) const
{
    if (check == PasswordCheck::AgainstHeldKey && m_session)
        return m_session->Key().IsMadeFrom(typed);
    return Windows1252::Encode(typed, password)
           && DatafileSession::PasswordOpens(m_datafilePath, KeyMaterial::ForLegacyPassword(*password));
}

bool TMain::AskPassword(const QString &prompt, QByteArray *password, bool terminateOnFailure, PasswordCheck check)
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
        if (IsRightPassword(dialog.PasswordOne(), check, &typed)) {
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
    const KeyMaterial key = KeyMaterial::ForLegacyPassword(password);
    DatafileSession::OpenResult opened =
        createNew ? DatafileSession::Create(path, key)
                  : DatafileSession::Open(path, key, DatafileSession::Access::ReadWrite, &notifier);
    if (!opened.session) {
        if (opened.status == DatafileSession::OpenResult::Status::Unavailable)
            Warn(this, QStringLiteral("Datafile not available!"), opened.error);
        if (!m_session)
            SetDatafileLoaded(false);
        return false;
    }
    UseSession(std::move(opened.session));
    if (m_session->Entries().IsConverted()) {
        m_settings.WriteSetting(SettingName::StorageFileEntry, m_datafilePath);
        if (!opened.renameError.isEmpty())
            Warn(this, QStringLiteral("Converting datafile."), opened.renameError);
    }
    return true;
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
    if (Entries())
        FillEntryList(0, *Entries());
    UpdateCommandStates();
}

void TMain::PlaceWindow()
{
    resize(600, 300 + menuBar()->sizeHint().height() + m_ui->ToolBar->sizeHint().height()
                  + m_ui->StatusBar->sizeHint().height());
    WindowPlacement::CentreOnScreen(*this);
}
