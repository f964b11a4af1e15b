// Commands on single entries. Each change is saved at once and the list rebuilt.
#include "ui/main/SekrovaImpl.h"

#include "ui_TMain.h"

#include "ui/main/ClearingClipboard.h"
#include "platform/MessageBoxes.h"
#include "store/DatafileMarker.h"
#include "store/ModificationStamp.h"
#include "store/PasswordDataHolder.h"
#include "store/Windows1252.h"
#include "supervision/Clock.h"
#include "ui/common/LinkedInfoTextBox.h"


namespace {

const QString kCrLf = QStringLiteral("\r\n");

}

bool TMain::SaveEntries()
{
    QString error;
    if (m_entries->Save(m_datafilePath, DatafileMarker(), &error))
        return true;
    // The change stays in the list, so the next save that works still writes it.
    MessageBoxes::Show(QStringLiteral("Datafile not written!"),
                       QStringLiteral("The change could not be written to the datafile") + kCrLf + QLatin1Char('"')
                           + m_datafilePath + QLatin1Char('"') + kCrLf + error,
                       MessageBoxes::Icon::Warning, MessageBoxes::Buttons::Ok, this);
    return false;
}

bool TMain::RemoveSelectedEntry()
{
    const int selected = SelectionIndex();
    bool removed = false;
    if (m_entries && m_entries->Get(selected)
        && MessageBoxes::Show(QStringLiteral("Removal confirmation!"),
                              QStringLiteral("Are you sure you want to delete the selected entry?"),
                              MessageBoxes::Icon::Information, MessageBoxes::Buttons::YesNo, this)
               == MessageBoxes::Answer::Yes) {
        m_entries->Remove(selected);
        FillEntryList(qMax(selected - 1, 0), *m_entries);
        SaveEntries();
        removed = true;
    }
    m_ui->DescriptionListBox->setFocus();
    return removed;
}

void TMain::CopyEntryButtonClick()
{
    const int selected = SelectionIndex();
    const PasswordData *entry = m_entries ? m_entries->Get(selected) : nullptr;
    if (!entry)
        return;
    PasswordData copy(
        QByteArrayLiteral("Copy of ") + entry->GetDescription(), entry->GetUserName(), entry->GetPassword(),
        Windows1252::EncodeKnownGood(ModificationStamp(m_services.clock->Now())), PasswordData::kNoExpiryDate, true,
        -1, entry->GetInfoLines());
    m_entries->Insert(selected, std::move(copy));
    SaveEntries();
    RefreshEntryList();
    m_ui->DescriptionListBox->setFocus();
}

void TMain::MoveEntryUpButtonClick()
{
    const int selected = SelectionIndex();
    if (!m_entries || selected < 0)
        return;
    m_entries->MoveUp(selected);
    SelectEntry(qMax(selected - 1, 0));
    SaveEntries();
    RefreshEntryList();
    m_ui->DescriptionListBox->setFocus();
}

void TMain::MoveEntryDownButtonClick()
{
    const int selected = SelectionIndex();
    if (!m_entries || selected < 0)
        return;
    m_entries->MoveDown(selected);
    SelectEntry(qMin(selected + 1, m_entries->GetCount() - 1));
    RefreshEntryList();
    SaveEntries();
    m_ui->DescriptionListBox->setFocus();
}

void TMain::SortEntries(bool ascending)
{
    if (!m_entries)
        return;
    m_entries->Sort(ascending);
    SaveEntries();
    RefreshEntryList();
}

void TMain::CopyUserNameButtonClick()
{
    m_clipboard->SetText(m_ui->UserNameNonEdit->text());
}

void TMain::CopyPasswordButtonClick()
{
    m_clipboard->SetText(m_ui->PasswordNonEdit->text());
}
