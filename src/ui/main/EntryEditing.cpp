// Adding and editing entries through the entry editor.
#include "ui/main/TMain.h"

#include "ui_TMain.h"

#include "platform/MessageBoxes.h"
#include "settings/SettingsTable.h"
#include "settings/TypedSettings.h"
#include "store/ExpiryDay.h"
#include "store/ModificationStamp.h"
#include "store/PasswordDataHolder.h"
#include "store/Windows1252.h"
#include "supervision/Clock.h"
#include "ui/dialogs/TAddDialog.h"

namespace {

QByteArray Bytes(const QString &text)
{
    return Windows1252::EncodeKnownGood(text); // the editor refuses text the datafile cannot hold
}

}

PasswordData TMain::EntryFromEditor(const TAddDialog &editor, bool reported) const
{
    return PasswordData(
        Bytes(editor.GetDescriptionText()), Bytes(editor.GetUserNameText()), Bytes(editor.GetPasswordText()),
        Bytes(ModificationStamp(m_services.clock->Now())),
        editor.IsUseExpiryDate() ? editor.GetExpiryDay() : PasswordData::kNoExpiryDate, reported,
        Settings::ReadNumber(m_settings, SettingName::ExpiryDatePeriodEntry),
        Windows1252::EncodeKnownGoodLines(editor.GetInfoLines()));
}

void TMain::AddEntryButtonClick()
{
    if (!Entries())
        return;
    TAddDialog editor(this, QStringLiteral("Add new entry."), false, m_services.shell, SystemRandomSource(),
                      m_services.clock->Now().date());
    editor.exec();
    if (editor.IsAccepted()) {
        const std::pair<QString, const char *> required[] = {
            {editor.GetDescriptionText(), "No description specified"},
            {editor.GetUserNameText(), "No user name specified"},
            {editor.GetPasswordText(), "No password specified"},
        };
        for (const auto &[text, complaint] : required) {
            if (text.isEmpty()) {
                MessageBoxes::Show(QStringLiteral("Input(s) missing!"), QLatin1String(complaint),
                                   MessageBoxes::Icon::Warning, MessageBoxes::Buttons::Ok, this);
                return;
            }
        }
        EditableEntries()->Insert(0, EntryFromEditor(editor, false));
        SaveEntries();
        RefreshEntryList();
    }
    m_ui->DescriptionListBox->setFocus();
}

bool TMain::EditSelectedEntry()
{
    const int selected = SelectionIndex();
    const PasswordData *entry = Entries() ? Entries()->Get(selected) : nullptr;
    if (!entry)
        return false;
    TAddDialog editor(this, QStringLiteral("Change data for entry."), true, m_services.shell, SystemRandomSource(),
                      m_services.clock->Now().date());
    editor.SetDescriptionText(Windows1252::Decode(entry->GetDescription()));
    editor.SetUserNameText(Windows1252::Decode(entry->GetUserName()));
    editor.SetPasswordText(Windows1252::Decode(entry->GetPassword()));
    editor.SetInfoLines(Windows1252::DecodeLines(entry->GetInfoLines()));
    editor.SetUseExpiryDate(entry->HasExpiryDate());
    editor.SetReferenceDate(entry->HasExpiryDate() ? DateFromExpiryDay(entry->GetExpiryDay())
                                                   : m_services.clock->Now().date());
    const bool wasReported = entry->IsReported();
    entry = nullptr; // an entry's address lasts only until the list changes: not kept across the editor
    editor.exec();
    const bool accepted = editor.IsAccepted();
    if (accepted) {
        // A moved expiry date is reported again; otherwise the entry keeps its flag.
        const bool reported = !editor.IsExpiryDateChanged() && wasReported;
        EditableEntries()->Insert(selected, EntryFromEditor(editor, reported));
        EditableEntries()->Remove(selected + 1);
        SaveEntries();
        RefreshEntryList();
    }
    m_ui->DescriptionListBox->setFocus();
    return accepted;
}
