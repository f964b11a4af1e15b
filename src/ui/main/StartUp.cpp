// Start-up, unlocking and opening a datafile.
#include "ui/main/TMain.h"

#include "ui_TMain.h"

#include "platform/MessageBoxes.h"
#include "platform/WindowPlacement.h"
#include "settings/KeptLegacyFiles.h"
#include "settings/RegistryManager.h"
#include "settings/SettingsTable.h"
#include "settings/StartUpSettings.h"
#include "store/DatafileSession.h"
#include "store/KeyMaterial.h"
#include "store/PasswordDataHolder.h"
#include "store/StrongContainer.h"
#include "store/StrongError.h"
#include "ui/dialogs/EncryptionText.h"
#include "ui/dialogs/TPasswordsDialog.h"
#include "ui/main/KeyWork.h"
#include "ui/main/MainWindowNotifier.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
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

bool IsStrongFile(const QString &path)
{
    // Reads only the first kHeaderSize bytes. A file that cannot be opened counts as not strong,
    // so the message falls back to the legacy wording.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && StrongContainer::IsStrong(file.read(StrongContainer::kHeaderSize));
}

// A strong datafile cannot tell a wrong password from a changed byte, so neither does the message.
// A character that no legacy password holds is named: no retyping of the rest can help.
QString IncorrectPasswordText(bool strong, const QString &typed)
{
    QString reason = KeyMaterial::PasswordProblem(typed, strong ? KeyMaterial::Protection::Strong
                                                                : KeyMaterial::Protection::Legacy);
    // When PasswordProblem finds nothing, the fallback text still depends on the protection.
    if (reason.isEmpty())
        reason = strong ? StrongError::kWrongPasswordOrDamaged : QStringLiteral("Incorrect password!");
    return reason + kCrLf + QStringLiteral("Please try again.");
}

}

bool TMain::FormCreate(const QStringList &arguments)
{
    m_printerAvailable = true; // with no system printer the listing goes to a PDF file

    std::optional<KeyMaterial> key;
    bool createNew = false;
    // A command-line argument is used only when the stored datafile exists. It then replaces the
    // stored path in the settings, made absolute, before the prompt.
    const QString stored = m_settings.ReadSetting(SettingName::StorageFileEntry);
    if (IsExistingFile(stored)) {
        m_datafilePath = stored;
        if (!arguments.isEmpty()) {
            m_datafilePath = QFileInfo(arguments.first()).absoluteFilePath();
            m_settings.WriteSetting(SettingName::StorageFileEntry, m_datafilePath);
        }
        if (!AskPassword(OpenPrompt(m_datafilePath), &key, true))
            return false;
    } else {
        // Preset to true, so FirstRun creates a file unless it finds one in the default folder and
        // sets this to false.
        createNew = true;
        if (!FirstRun(&key, &createNew))
            return false;
        // Read back from the settings once FirstRun is done, instead of being passed out by it.
        m_datafilePath = m_settings.ReadSetting(SettingName::StorageFileEntry);
    }

    Settings::RepairSettingsAtStartUp(m_settings);
    ApplyMasking();
    // When loading fails the list stays unfilled, but the rest of start-up still runs and the
    // method still returns true.
    if (LoadDatafile(m_datafilePath, *key, createNew))
        FillEntryList(0, *Entries());

    // Load has to come first: UpdateRecentFiles rewrites every slot from the list in memory, so an
    // unloaded list would wipe the stored history.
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

// The re-lock checks the typed password against the open session's key without touching the file.
// With no session it unlocks the file at m_datafilePath instead, as every AgainstFile check does.
// Both run under RunKeyWork.
std::optional<KeyMaterial> TMain::UnlockWith(const QString &typed, PasswordCheck check)
{
    if (check == PasswordCheck::AgainstHeldKey && m_session) {
        const KeyMaterial held = m_session->Key();
        return RunKeyWork([&held, &typed] { return held.IsMadeFrom(typed); }) ? std::optional(held) : std::nullopt;
    }
    const QString path = m_datafilePath;
    return RunKeyWork([&path, &typed] { return DatafileSession::Unlock(path, typed); });
}

bool TMain::AskPassword(const QString &prompt, std::optional<KeyMaterial> *key, bool terminateOnFailure,
                        PasswordCheck check)
{
    TPasswordsDialog dialog(this, prompt, QStringLiteral("Password:"));
    // Three tries. A failed first or second try shows the reason and prompts again, while a failed
    // third goes straight to the access-violation box below. On every failure *key is left empty.
    for (int attempt = 0; attempt < 3; ++attempt) {
        dialog.ClearPasswords();
        dialog.raise();
        // Only OK counts as an attempt: closing the box is a cancel whatever came before.
        const bool confirmed = dialog.exec() == QDialog::Accepted && dialog.WasConfirmed();
        raise();
        if (!confirmed) {
            // terminateOnFailure only changes the wording; whether the program ends is up to the
            // caller, which gets false either way.
            if (terminateOnFailure)
                Warn(this, QStringLiteral("Password confirmation cancelled!"),
                     QStringLiteral("Password must be verified!") + kCrLf + QStringLiteral("Will terminate."));
            return false;
        }
        const QString typed = dialog.PasswordOne();
        *key = UnlockWith(typed, check);
        if (*key)
            return true;
        // Which message fits depends on the protection: the held key's for the re-lock, otherwise
        // the one read from the file's header.
        const bool strong = check == PasswordCheck::AgainstHeldKey && m_session
                                ? m_session->Key().GetProtection() == KeyMaterial::Protection::Strong
                                : IsStrongFile(m_datafilePath);
        if (attempt < 2)
            Warn(this, QStringLiteral("Incorrect password!"), IncorrectPasswordText(strong, typed));
    }
    QString text = QStringLiteral("Max number of login attempts reached!");
    if (terminateOnFailure)
        text += kCrLf + QStringLiteral("Will terminate.");
    Warn(this, QStringLiteral("Access violation!"), text);
    return false;
}

std::optional<KeyMaterial> TMain::AskNewPassword(const QString &path, bool *confirmed)
{
    TPasswordsDialog dialog(this,
                            QStringLiteral("Specify the password to be used for encryption of the datafile,") + kCrLf
                                + QLatin1Char('"') + path + QStringLiteral("\",") + kCrLf
                                + QStringLiteral("and for unlocking of the application."),
                            QStringLiteral("Enter encryption password:"), QStringLiteral("Repeat encryption passord:"));
    // Loops until the two entries match and make a usable key, or until the user cancels.
    // Cancelling is the only way nullopt comes back, and *confirmed is then false.
    for (;;) {
        dialog.ClearPasswords();
        *confirmed = dialog.exec() == QDialog::Accepted && dialog.WasConfirmed();
        if (!*confirmed)
            return std::nullopt;
        if (dialog.PasswordOne() != dialog.PasswordTwo()) {
            Warn(this, QStringLiteral("Passwords mismatch!"),
                 QStringLiteral("The two specified passwords did not match!") + kCrLf
                     + QStringLiteral("Please try again."));
            continue;
        }
        // New datafiles are strong: any character will do.
        QString error;
        const QString typed = dialog.PasswordOne();
        std::optional<KeyMaterial> key = RunKeyWork(
            [&typed, &error] { return KeyMaterial::ForNewPassword(typed, KeyMaterial::Protection::Strong, &error); });
        if (key)
            return key;
        Warn(this, QStringLiteral("Password not usable!"), error + kCrLf + QStringLiteral("Please try again."));
    }
}

// Looks for PwdDatabase.skx in the default folder. If it exists, it is opened with the password
// asked for and *createNew becomes false; otherwise a new password is asked and *createNew stays
// as the caller set it. Either way the first-run settings are written for that path.
bool TMain::FirstRun(std::optional<KeyMaterial> *key, bool *createNew)
{
    const QString path = QDir(m_services.defaultFolder).filePath(QStringLiteral("PwdDatabase.skx"));
    if (IsExistingFile(path)) {
        m_settings.WriteSetting(SettingName::StorageFileEntry, path);
        m_datafilePath = path;
        if (!AskPassword(QStringLiteral("An already existing datafile found") + kCrLf + kCrLf + OpenPrompt(path),
                         key, true))
            return false;
        *createNew = false;
    } else {
        bool confirmed = false;
        *key = AskNewPassword(path, &confirmed);
        if (!*key) {
            Warn(this, QStringLiteral("No password!"),
                 QStringLiteral("Can not start up without a valid password.") + kCrLf
                     + QStringLiteral("Will terminate."));
            return false;
        }
    }
    Settings::WriteFirstRunSettings(m_settings, path);
    return true;
}

bool TMain::LoadDatafile(const QString &path, const KeyMaterial &key, bool createNew)
{
    MainWindowNotifier notifier(this);
    // A new file is created under the key; an existing one is opened read-write, with the notifier
    // passed for the session's use.
    DatafileSession::OpenResult opened =
        createNew ? DatafileSession::Create(path, key)
                  : DatafileSession::Open(path, key, DatafileSession::Access::ReadWrite, &notifier);
    if (!opened.session) {
        // Only an unavailable file gets a warning here. A session already open stays in use, so
        // the loaded state is cleared only when there is none.
        if (opened.status == DatafileSession::OpenResult::Status::Unavailable)
            Warn(this, QStringLiteral("Datafile not available!"), opened.error);
        if (!m_session)
            SetDatafileLoaded(false);
        return false;
    }
    UseSession(std::move(opened.session));
    // For a converted datafile the current path is written to the settings again; a rename error
    // is shown but does not fail the load.
    if (m_session->Entries().IsConverted()) {
        m_settings.WriteSetting(SettingName::StorageFileEntry, m_datafilePath);
        if (!opened.renameError.isEmpty())
            Warn(this, QStringLiteral("Converting datafile."), opened.renameError);
    }
    // New files are already strong, so the offer is made only when opening.
    if (!createNew)
        OfferStrongProtection();
    return true;
}

void TMain::OfferStrongProtection()
{
    // Returns early when the offer is switched off, the key is not legacy, or the user already
    // declined for this path.
    if (!m_services.offerStrongProtection || m_session->Key().GetProtection() != KeyMaterial::Protection::Legacy
        || KeptLegacyFiles::Contains(m_settings, m_datafilePath))
        return;
    const MessageBoxes::Answer answer = MessageBoxes::Show(
        QStringLiteral("Stronger protection"),
        QStringLiteral("The datafile") + kCrLf + QLatin1Char('"') + m_datafilePath + QLatin1Char('"') + kCrLf
            + QStringLiteral("is protected by the legacy encryption, which a brute force breaks in minutes.") + kCrLf
            + kCrLf + QStringLiteral("Protect it with strong encryption now? Its password stays the same.") + kCrLf
            + QStringLiteral("Older versions of Sekrova cannot open it afterwards.") + kCrLf + kCrLf
            + QStringLiteral("If you answer No, Sekrova will not ask again for this datafile."),
        MessageBoxes::Icon::Question, MessageBoxes::Buttons::YesNo, this);
    // Any answer but Yes records the path, so the question is not repeated.
    if (answer != MessageBoxes::Answer::Yes) {
        KeptLegacyFiles::Add(m_settings, m_datafilePath);
        return;
    }
    // The password stays: it is the one the legacy key holds.
    const KeyMaterial legacy = m_session->Key();
    const std::optional<KeyMaterial> strong = RunKeyWork([&legacy] { return legacy.StrongForSamePassword(); });
    // If no strong key comes back, the file keeps its legacy key and nothing is written.
    if (strong)
        RekeyDatafile(*strong, QStringLiteral("It keeps the legacy protection."));
}

// The info panel and the encryption label both depend on this state, so they are refreshed with
// it.
void TMain::SetDatafileLoaded(bool loaded)
{
    m_datafileLoaded = loaded;
    ShowInfo();
    ShowEncryption();
}

void TMain::ShowEncryption()
{
    if (m_session)
        m_encryptionLabel->setText(EncryptionText(m_session->Key().GetProtection()));
    m_encryptionLabel->setVisible(m_session != nullptr);
}

// The path goes into the settings and the recent list only after both the password and the load
// succeed.
void TMain::OpenDataFile(const QString &path)
{
    const QString previousPath = m_datafilePath;
    m_datafilePath = path; // the prompt checks the password against this file
    std::optional<KeyMaterial> key;
    if (AskPassword(OpenPrompt(path), &key, false) && LoadDatafile(path, *key, false)) {
        m_settings.WriteSetting(SettingName::StorageFileEntry, m_datafilePath);
        UpdateRecentFiles(m_datafilePath, false);
    } else {
        // The datafile that was open stays the one every later save writes to, whatever
        // the settings say by now (another instance may have changed them).
        m_datafilePath = previousPath;
    }
    // The list is refilled even after a failure, from the entries still held, so it matches
    // whichever session is current.
    if (Entries())
        FillEntryList(0, *Entries());
    UpdateCommandStates();
}

void TMain::PlaceWindow()
{
    // A content height of 300 plus the bars' preferred heights, at width 600. For example, bars of
    // 20, 36 and 22 pixels give a window of 600 by 378 before it is centred.
    resize(600, 300 + menuBar()->sizeHint().height() + m_ui->ToolBar->sizeHint().height()
                  + m_ui->StatusBar->sizeHint().height());
    WindowPlacement::CentreOnScreen(*this);
}
