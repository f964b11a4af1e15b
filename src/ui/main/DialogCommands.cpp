// Commands that open a dialog of their own: find, password generator, options, printing, about, help.
#include "ui/main/SekrovaImpl.h"

#include "platform/FileDialogs.h"
#include "platform/MessageBoxes.h"
#include "platform/Shell.h"
#include "settings/SettingsTable.h"
#include "settings/TypedSettings.h"
#include "store/PasswordDataHolder.h"
#include "ui/dialogs/CommonAboutDialog.h"
#include "ui/dialogs/FindEntryDialogImpl.h"
#include "ui/dialogs/GeneratedPasswordsDialog.h"
#include "ui/dialogs/HelpWindow.h"
#include "ui/dialogs/OptionsCommand.h"
#include "ui/dialogs/PasswordGenerator.h"
#include "ui/print/ListingPrinter.h"
#include "ui/main/ClearingClipboard.h"

#include <QFileInfo>

void TMain::FindEntryButtonClick()
{
    RunEntrySearch(*this, this);
}

void TMain::GeneratepasswordMenuClick()
{
    TGenPwdDlg dialog(this, PasswordGenerator().Generate(), *m_clipboard);
    dialog.exec();
}

void TMain::OptionsMenuClick()
{
    RunOptionsCommand(this, {m_settings, m_services.hotkeys, m_services.autostart, [this] { ApplyMasking(); }});
}

void TMain::FilePrintMenuClick()
{
    if (!m_entries)
        return;
    if (!m_listingPrinter)
        m_listingPrinter = std::make_unique<ListingPrinter>(ListingPrinter::FindSystemPrinter());
    QString outputFile;
    if (m_listingPrinter->NeedsOutputFile()) {
        // No printer on this system: the listing becomes a PDF file.
        const QString suggested = ListingPrinter::SuggestedOutputFile(m_datafilePath);
        outputFile = FileDialogs::ChooseFileName(
            FileDialogs::Kind::Save,
            {QStringLiteral("Print to file"), QFileInfo(suggested).path(), QFileInfo(suggested).fileName(),
             QStringLiteral("PDF file (*.pdf)|*.pdf"), 1},
            this);
        if (outputFile.isEmpty())
            return;
    }
    const PrintColumnSettings columns{
        Settings::ReadNumber(m_settings, SettingName::DescColumnWidthEntry),
        Settings::ReadFlag(m_settings, SettingName::DescriptionWidthFixedEntry),
        Settings::ReadNumber(m_settings, SettingName::UserNameColumnWidthEntry),
        Settings::ReadFlag(m_settings, SettingName::UserNameWidthFixedEntry),
        Settings::ReadNumber(m_settings, SettingName::PasswordColumnWidthEntry),
        Settings::ReadFlag(m_settings, SettingName::PasswordWidthFixedEntry),
    };
    QString error;
    if (!m_listingPrinter->Print(*m_entries, columns, m_datafilePath, outputFile, &error))
        MessageBoxes::Show(QStringLiteral("Printing failed!"), error, MessageBoxes::Icon::Warning,
                           MessageBoxes::Buttons::Ok, this);
}

void TMain::FilePrinterSetupMenuClick()
{
    if (!m_listingPrinter)
        m_listingPrinter = std::make_unique<ListingPrinter>(ListingPrinter::FindSystemPrinter());
    m_listingPrinter->Setup(this);
}

void TMain::HelpAboutSekrovaMenuClick()
{
    TAboutDialog dialog(AboutInfo::VersionText(), this, AboutInfo::kProductName,
                        [this](const QUrl &address) { m_services.shell.Open(address); });
    dialog.exec();
}

void TMain::HelpHelptopicsMenuClick()
{
    ShowHelp(*this);
}
