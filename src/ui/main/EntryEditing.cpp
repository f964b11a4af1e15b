// Adding and editing entries through the entry editor.
#include "ui/main/TMain.h"

#include "ui_TMain.h"

#include "platform/MessageBoxes.h"
#include "settings/SettingsTable.h"
#include "settings/TypedSettings.h"
#include "store/EntryFields.h"
#include "store/ExpiryDay.h"
#include "store/ModificationStamp.h"
#include "store/PasswordDataHolder.h"
#include "supervision/Clock.h"
#include "ui/dialogs/TAddDialog.h"

// Builds an entry from the editor's fields, stamped with the current time. The expiry day applies
// only when the editor's expiry box is checked. The caller supplies the reported flag, and the
// expiry period comes from the settings. If ToEntry refuses the fields, a warning gives its reason
// and nullopt is returned, so the caller stores nothing.
std::optional<PasswordData> TMain::EntryFromEditor(const TAddDialog &editor, bool reported)
{
    const EntryFields fields{editor.GetDescriptionText(),
                             editor.GetUserNameText(),
                             editor.GetPasswordText(),
                             ModificationStamp(m_services.clock->Now()),
                             editor.GetInfoLines(),
                             editor.IsUseExpiryDate() ? editor.GetExpiryDay() : PasswordData::kNoExpiryDate,
                             reported,
                             Settings::ReadNumber(m_settings, SettingName::ExpiryDatePeriodEntry)};
    EntryFields::Refusal refusal;
    std::optional<PasswordData> entry = fields.ToEntry(&refusal);
    if (!entry) // the editor refuses such text before it closes; nothing is stored changed
        MessageBoxes::Show(QStringLiteral("Unsupported characters!"), refusal.problem, MessageBoxes::Icon::Warning,
                           MessageBoxes::Buttons::Ok, this);
    return entry;
}

void TMain::AddEntryButtonClick()
{
    if (!Entries())
        return;
    TAddDialog editor(this, QStringLiteral("Add new entry."), false, m_services.shell, SystemRandomSource(),
                      m_services.clock->Now().date());
    // The dialog is modal, so the code below runs only after it has closed.
    editor.exec();
    if (editor.IsAccepted()) {
        // Checked in this order, and only the first empty field is reported. A missing description
        // hides a missing password until the next try.
        const std::pair<QString, const char *> required[] = {
            {editor.GetDescriptionText(), "No description specified"},
            {editor.GetUserNameText(), "No user name specified"},
            {editor.GetPasswordText(), "No password specified"},
        };
        for (const auto &[text, complaint] : required) {
            if (text.isEmpty()) {
                MessageBoxes::Show(QStringLiteral("Input(s) missing!"), QLatin1String(complaint),
                                   MessageBoxes::Icon::Warning, MessageBoxes::Buttons::Ok, this);
                // The add stops here without returning focus to the list.
                return;
            }
        }
        if (std::optional<PasswordData> entry = EntryFromEditor(editor, false)) {
            // A new entry always goes to the top of the list.
            EditableEntries()->Insert(0, std::move(*entry));
            SaveEntries();
            RefreshEntryList();
        }
    }
    m_ui->DescriptionListBox->setFocus();
}

// Replaces the selected entry with the editor's result when the editor is accepted and the fields
// convert. Returns true only then; a cancel or a refusal leaves the list unchanged.
bool TMain::EditSelectedEntry()
{
    const int selected = SelectionIndex();
    const PasswordData *entry = Entries() ? Entries()->Get(selected) : nullptr;
    if (!entry)
        return false;
    TAddDialog editor(this, QStringLiteral("Change data for entry."), true, m_services.shell, SystemRandomSource(),
                      m_services.clock->Now().date());
    editor.SetDescriptionText(entry->Description());
    editor.SetUserNameText(entry->UserName());
    editor.SetPasswordText(entry->Password());
    editor.SetInfoLines(entry->InfoLines());
    editor.SetUseExpiryDate(entry->HasExpiryDate());
    // The editor's date reference is the entry's own expiry date when it has one, and today
    // otherwise.
    editor.SetReferenceDate(entry->HasExpiryDate() ? DateFromExpiryDay(entry->GetExpiryDay())
                                                   : m_services.clock->Now().date());
    const bool wasReported = entry->IsReported();
    // The editor's modal loop can change the list, for example through a reload, so the pointer is
    // cleared before it runs.
    entry = nullptr; // an entry's address lasts only until the list changes: not kept across the editor
    editor.exec();
    const bool accepted = editor.IsAccepted();
    // A moved expiry date is reported again; otherwise the entry keeps its flag.
    const bool reported = !editor.IsExpiryDateChanged() && wasReported;
    std::optional<PasswordData> edited = accepted ? EntryFromEditor(editor, reported) : std::nullopt;
    if (edited) {
        // Insert-then-remove keeps the position: editing row 3 inserts the new entry at 3, which
        // pushes the old one to 4, and Remove(4) drops it.
        EditableEntries()->Insert(selected, std::move(*edited));
        EditableEntries()->Remove(selected + 1);
        SaveEntries();
        RefreshEntryList();
    }
    m_ui->DescriptionListBox->setFocus();
    return edited.has_value();
}
