// Printing the datafile and setting up the page.
#include "ui/main/TMain.h"

#include "platform/FileDialogs.h"
#include "platform/MessageBoxes.h"
#include "settings/SettingsTable.h"
#include "settings/TypedSettings.h"
#include "store/PasswordDataHolder.h"
#include "ui/print/ListingPrinter.h"
#include "ui/print/OutputFileCheck.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString Quoted(const QString &path)
{
    // Wraps the path in double quotes, using the platform's separators.
    return QLatin1Char('"') + QDir::toNativeSeparators(path) + QLatin1Char('"');
}

void RefuseOutputFile(QWidget *parent, const QString &path, const QString &reason)
{
    MessageBoxes::Show(QStringLiteral("Print to file"),
                       Quoted(path) + kCrLf + reason + kCrLf + QStringLiteral("Please specify another file."),
                       MessageBoxes::Icon::Warning, MessageBoxes::Buttons::Ok, parent);
}

// Asks for the PDF file until the user names one that may be written, or cancels (empty).
QString ChooseOutputFile(QWidget *parent, const QString &datafilePath)
{
    // The first suggestion is derived from the datafile's path.
    const QFileInfo suggested(ListingPrinter::SuggestedOutputFile(datafilePath));
    FileDialogs::Request request{QStringLiteral("Print to file"), suggested.path(), suggested.fileName(),
                                 QStringLiteral("PDF file (*.pdf)|*.pdf"), 1};
    for (;;) {
        // An empty result means the user cancelled, which ends the loop with no file.
        const QString path = FileDialogs::ChooseFileName(FileDialogs::Kind::Save, request, parent);
        if (path.isEmpty())
            return {};
        // A new file is taken at once, and an existing one only after a Yes. The datafile, its
        // backup, and anything that is not a regular file are refused, and the dialog opens again.
        switch (CheckOutputFile(path, datafilePath)) {
        case OutputFileCheck::NewFile:
            return path;
        case OutputFileCheck::ExistingFile:
            if (MessageBoxes::Show(QStringLiteral("File exists!"),
                                   QStringLiteral("Are you sure you want to overwrite the file") + kCrLf + Quoted(path)
                                       + QLatin1Char('?'),
                                   MessageBoxes::Icon::Warning, MessageBoxes::Buttons::YesNo, parent)
                == MessageBoxes::Answer::Yes)
                return path;
            // A No reopens the dialog instead of overwriting the file.
            break;
        case OutputFileCheck::Datafile:
            RefuseOutputFile(parent, path, QStringLiteral("is the datafile or its backup."));
            break;
        case OutputFileCheck::NotAFile:
            RefuseOutputFile(parent, path, QStringLiteral("is not a regular file."));
            break;
        }
        // The dialog opens again where the user just was.
        request.folder = QFileInfo(path).path();
        request.fileName = QFileInfo(path).fileName();
    }
}

}

void TMain::FilePrintMenuClick()
{
    const PasswordDataHolder *entries = Entries();
    if (!entries)
        return;
    // The printer object is created on first use and kept for later prints and page setup.
    if (!m_listingPrinter)
        m_listingPrinter = std::make_unique<ListingPrinter>(ListingPrinter::FindSystemPrinter());
    QString outputFile;
    if (m_listingPrinter->NeedsOutputFile()) {
        // No printer on this system: the listing becomes a PDF file.
        outputFile = ChooseOutputFile(this, DatafilePath());
        // A cancelled file choice prints nothing.
        if (outputFile.isEmpty())
            return;
    }
    // Column widths and their fixed flags come from the settings, in description, user name,
    // password order.
    const PrintColumnSettings columns{
        Settings::ReadNumber(m_settings, SettingName::DescColumnWidthEntry),
        Settings::ReadFlag(m_settings, SettingName::DescriptionWidthFixedEntry),
        Settings::ReadNumber(m_settings, SettingName::UserNameColumnWidthEntry),
        Settings::ReadFlag(m_settings, SettingName::UserNameWidthFixedEntry),
        Settings::ReadNumber(m_settings, SettingName::PasswordColumnWidthEntry),
        Settings::ReadFlag(m_settings, SettingName::PasswordWidthFixedEntry),
    };
    QString error;
    // On failure only the printer's error message is shown.
    if (!m_listingPrinter->Print(*entries, columns, DatafilePath(), outputFile, &error)) {
        MessageBoxes::Show(QStringLiteral("Printing failed!"), error, MessageBoxes::Icon::Warning,
                           MessageBoxes::Buttons::Ok, this);
        return;
    }
    // An empty output file means the listing went to the printer, so no message follows.
    if (!outputFile.isEmpty())
        MessageBoxes::Show(QStringLiteral("Print to file"),
                           QStringLiteral("The listing was written to") + kCrLf + Quoted(outputFile) + kCrLf
                               + QStringLiteral("It shows every password in plain text."),
                           MessageBoxes::Icon::Information, MessageBoxes::Buttons::Ok, this);
}

void TMain::FilePrinterSetupMenuClick()
{
    if (!m_listingPrinter)
        m_listingPrinter = std::make_unique<ListingPrinter>(ListingPrinter::FindSystemPrinter());
    // Page setup reuses the same printer object, so its choices carry over to the next print.
    m_listingPrinter->Setup(this);
}
