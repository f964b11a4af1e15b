// Commands on single entries. Each change is saved at once and the list rebuilt.
#include "ui/main/TMain.h"

#include "ui_TMain.h"

#include "ui/main/ClearingClipboard.h"
#include "platform/MessageBoxes.h"
#include "store/DatafileSession.h"
#include "store/PasswordDataHolder.h"
#include "supervision/Clock.h"
#include "ui/common/LinkedInfoTextBox.h"


namespace {

const QString kCrLf = QStringLiteral("\r\n");

}

// Writes the session's entries to the datafile and returns true only when the write worked. When
// another program changed the file first, nothing is written: the file is reloaded and the user is
// asked to repeat the change. Any other failure shows a warning with the path and the error.
bool TMain::SaveEntries()
{
    const DatafileSession::WriteResult result = m_session->Save();
    if (result.status == DatafileSession::WriteResult::Status::ChangedOutside) {
        ReloadChangedDatafile(true);
        return false;
    }
    if (result.Ok())
        return true;
    // The change stays in the list, so the next save that works still writes it.
    MessageBoxes::Show(QStringLiteral("Datafile not written!"),
                       QStringLiteral("The change could not be written to the datafile") + kCrLf + QLatin1Char('"')
                           + m_datafilePath + QLatin1Char('"') + kCrLf + result.error,
                       MessageBoxes::Icon::Warning, MessageBoxes::Buttons::Ok, this);
    return false;
}

bool TMain::RemoveSelectedEntry()
{
    const int selected = SelectionIndex();
    bool removed = false;
    if (Entries() && Entries()->Get(selected)
        && MessageBoxes::Show(QStringLiteral("Removal confirmation!"),
                              QStringLiteral("Are you sure you want to delete the selected entry?"),
                              MessageBoxes::Icon::Information, MessageBoxes::Buttons::YesNo, this)
               == MessageBoxes::Answer::Yes) {
        // The holder is changed first, so that FillEntryList rebuilds the list from the entries
        // without the removed one.
        EditableEntries()->Remove(selected);
        // The row above the removed one becomes selected: removing row 3 selects row 2, and
        // removing row 0 selects the new row 0. An empty list leaves nothing selected.
        FillEntryList(qMax(selected - 1, 0), *Entries());
        SaveEntries();
        removed = true;
    }
    m_ui->DescriptionListBox->setFocus();
    // True only when the user confirmed and the entry left the list, even if the save then failed.
    // Focus goes back to the list in every case.
    return removed;
}

void TMain::CopyEntryButtonClick()
{
    const int selected = SelectionIndex();
    const PasswordData *entry = Entries() ? Entries()->Get(selected) : nullptr;
    if (!entry)
        return;
    // The copy is stamped with the clock's current time and inserted at the selected index. The
    // selected row number does not change, so the refresh keeps that row selected.
    EditableEntries()->Insert(selected, entry->Duplicate(m_services.clock->Now()));
    SaveEntries();
    RefreshEntryList();
    m_ui->DescriptionListBox->setFocus();
}

void TMain::MoveEntryUpButtonClick()
{
    const int selected = SelectionIndex();
    if (!Entries() || selected < 0)
        return;
    EditableEntries()->MoveUp(selected);
    // The selection follows the moved entry up one row, and stops at 0 for the first row. It is
    // set before the refresh so that RefreshEntryList keeps the new row.
    SelectEntry(qMax(selected - 1, 0));
    SaveEntries();
    RefreshEntryList();
    m_ui->DescriptionListBox->setFocus();
}

void TMain::MoveEntryDownButtonClick()
{
    const int selected = SelectionIndex();
    if (!Entries() || selected < 0)
        return;
    EditableEntries()->MoveDown(selected);
    // Row 4 of 5 stays at 4 because it is clamped to the last index, GetCount() - 1. Any other row
    // follows its entry down one.
    SelectEntry(qMin(selected + 1, Entries()->GetCount() - 1));
    RefreshEntryList();
    SaveEntries();
    m_ui->DescriptionListBox->setFocus();
}

void TMain::SortEntries(bool ascending)
{
    if (!Entries())
        return;
    EditableEntries()->Sort(ascending);
    SaveEntries();
    // The refresh keeps the selected row number, so after sorting that row may show a different
    // entry.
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
