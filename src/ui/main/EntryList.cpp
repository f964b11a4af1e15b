// The list of entries and the selected entry's details.
#include "ui/main/TMain.h"

#include "ui_TMain.h"

#include "settings/RegistryManager.h"
#include "store/DatafileSession.h"
#include "store/PasswordDataHolder.h"
#include "ui/main/CommandStates.h"
#include "ui/main/EntryListModel.h"

#include <QFileInfo>
#include <QLabel>
#include <QStatusBar>

// Returns -1 when the list has no current row. Callers pass this to Get and treat a null result as
// "no entry".
int TMain::SelectionIndex() const
{
    const QModelIndex current = m_ui->DescriptionListBox->selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

QString TMain::DatafileName() const
{
    return QFileInfo(m_datafilePath).fileName();
}

// The model is reset to `holder` before any fields are filled, and the detail fields are cleared.
// They are filled again only if `index` names an entry. The Modified panel is left as it was when
// there is no such entry. The datafile name and the command states are updated in every case.
void TMain::FillEntryList(int index, const PasswordDataHolder &holder)
{
    m_listModel->SetHolder(&holder);
    m_ui->UserNameNonEdit->clear();
    m_ui->PasswordNonEdit->clear();
    m_ui->MainInfoRichEdit->SetInfoLines({});
    if (const PasswordData *entry = holder.Get(index)) {
        m_ui->UserNameNonEdit->setText(entry->UserName());
        m_ui->PasswordNonEdit->setText(entry->Password());
        m_ui->MainInfoRichEdit->SetInfoLines(entry->InfoLines());
        m_modifiedPanel->setText(entry->ModificationText());
        // Setting the current row fires currentChanged, which ConnectList routes to
        // ShowSelectedEntry.
        m_ui->DescriptionListBox->setCurrentIndex(m_listModel->index(index));
    }
    m_datafilePanel->setText(DatafileName());
    UpdateCommandStates();
}

void TMain::RefreshEntryList()
{
    // Refills at the current row, or at row 0 when none is current. Does nothing without an open
    // session.
    if (Entries())
        FillEntryList(qMax(SelectionIndex(), 0), *Entries());
}

void TMain::ShowSelectedEntry()
{
    const PasswordData *entry = Entries() ? Entries()->Get(SelectionIndex()) : nullptr;
    // Unlike FillEntryList, the fields keep their old text when no entry is selected.
    if (!entry)
        return;
    m_ui->UserNameNonEdit->setText(entry->UserName());
    m_ui->PasswordNonEdit->setText(entry->Password());
    m_ui->MainInfoRichEdit->SetInfoLines(entry->InfoLines());
    m_datafilePanel->setText(DatafileName());
    m_modifiedPanel->setText(entry->ModificationText());
    UpdateCommandStates();
}

void TMain::SelectEntry(int index)
{
    m_ui->DescriptionListBox->setCurrentIndex(m_listModel->index(index));
    // Called directly as well, because setCurrentIndex emits no change when the row is already
    // current.
    ShowSelectedEntry();
}

void TMain::UpdateCommandStates()
{
    const CommandStateInput input{m_listModel->rowCount(), SelectionIndex(), m_datafileLoaded, m_printerAvailable};
    for (const CommandState &state : ComputeCommandStates(input)) {
        // A state without a value leaves its control as it is.
        if (state.enabled)
            SetEnabled(state.control, *state.enabled);
    }
}

void TMain::SetCaptions()
{
    setWindowTitle(QStringLiteral("Sekrova - The Safe Storage Of Your Passwords."));
    SetDatafileLoaded(m_datafileLoaded); // a start-up that could not load the datafile keeps saying so
    m_datafilePanel->setText(QStringLiteral("Datafile: "));
    m_modifiedPanel->setText(QStringLiteral("Modified: "));
}

std::optional<PasswordData> TMain::MakeEntryCopy(int index) const
{
    const PasswordData *entry = Entries() ? Entries()->Get(index) : nullptr;
    if (!entry)
        return std::nullopt;
    return entry->OwnCopy(index);
}

void TMain::ApplyMasking()
{
    const auto mode = [this](const QString &setting) {
        // Plain text only when the setting reads exactly "TRUE". Any other value, including a
        // missing one, masks the field.
        return m_settings.ReadSetting(setting) == QLatin1String("TRUE") ? QLineEdit::Normal : QLineEdit::Password;
    };
    m_ui->UserNameNonEdit->setEchoMode(mode(QStringLiteral("ShowUserNameEntry")));
    m_ui->PasswordNonEdit->setEchoMode(mode(QStringLiteral("ShowPasswordEntry")));
}

void TMain::ConnectList()
{
    QItemSelectionModel *selection = m_ui->DescriptionListBox->selectionModel();
    connect(selection, &QItemSelectionModel::currentChanged, this, [this] { ShowSelectedEntry(); });
    // The commands act on the current row, so it always stays visibly selected (Ctrl+click
    // would otherwise clear the selection and leave the row current).
    connect(selection, &QItemSelectionModel::selectionChanged, this, [selection] {
        // Puts the current row back into the selection whenever the selection becomes empty.
        if (!selection->hasSelection() && selection->currentIndex().isValid())
            selection->select(selection->currentIndex(), QItemSelectionModel::Select);
    });
}
