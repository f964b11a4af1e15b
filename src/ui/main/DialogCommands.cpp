// Commands that open a dialog of their own: find, password generator, options, about, help.
#include "ui/main/TMain.h"

#include "platform/Shell.h"
#include "store/DatafileSession.h"
#include "ui/dialogs/TAboutDialog.h"
#include "ui/dialogs/TFindEntryDialog.h"
#include "ui/dialogs/TGenPwdDlg.h"
#include "ui/dialogs/HelpWindow.h"
#include "ui/dialogs/OptionsCommand.h"
#include "ui/dialogs/PasswordGenerator.h"
#include "ui/main/ClearingClipboard.h"

void TMain::FindEntryButtonClick()
{
    RunEntrySearch(*this, this);
}

void TMain::GeneratepasswordMenuClick()
{
    // A fresh password is generated each time. The dialog gets the clearing clipboard, so any text
    // it puts there follows the same delayed clearing.
    TGenPwdDlg dialog(this, PasswordGenerator().Generate(), *m_clipboard);
    dialog.exec();
}

void TMain::OptionsMenuClick()
{
    // The callback lets the options command reapply masking in this window.
    RunOptionsCommand(this, {m_settings, m_services.hotkeys, m_services.autostart, [this] { ApplyMasking(); }});
}

void TMain::HelpAboutSekrovaMenuClick()
{
    TAboutDialog dialog(AboutInfo::VersionText(), this, AboutInfo::kProductName,
                        [this](const QUrl &address) { m_services.shell.Open(address); });
    // Datafile details are shown only while a session is open.
    if (m_session)
        dialog.ShowDatafile(m_datafilePath, m_session->Key().GetProtection());
    dialog.exec();
}

void TMain::HelpHelptopicsMenuClick()
{
    ShowHelp(*this);
}
