/*
 * Steps through a caller-owned list of found entry copies, one at a time, in read-only widgets.
 * ShowCurrentResult fills the widgets from the copy at m_position and has the host select the
 * matching row. UpdateButtonStates keeps Previous and Next within the list. Edit and Remove first
 * select the copy's source row in the host, because the host's commands act on its selection. They
 * then bring the result list back in line with the main list.
 */
#include "ui/dialogs/TDisplayFindsDlg.h"

#include "platform/WindowPlacement.h"
#include "store/PasswordData.h"
#include "store/PasswordDataHolder.h"
#include "store/ExpiryDay.h"
#include "ui/common/EnterPressesButton.h"
#include "ui/common/PasswordFont.h"
#include "ui/dialogs/FoundEntriesHost.h"
#include "ui_TDisplayFindsDlg.h"

#include <QDate>
#include <QEvent>
#include <QPushButton>

#include <algorithm>

namespace {

// The entries behind a removed one have moved up by one row in the main list.
void ForgetRemovedSource(PasswordDataHolder &results, int removedSource)
{
    // Example: when entry 4 is removed, copies pointing at 2, 5 and 7 end at 2, 4 and 6. The
    // removed copy must already be out of the list.
    for (int i = 0; i < results.GetCount(); ++i) {
        PasswordData *copy = results.Get(i);
        if (copy->GetSourcePosition() > removedSource)
            copy->SetSourcePosition(copy->GetSourcePosition() - 1);
    }
}

}

TDisplayFindsDlg::TDisplayFindsDlg(const QString &title, PasswordDataHolder &results, FoundEntriesHost &host,
                                   QWidget *owner)
    : QDialog(owner), m_ui(std::make_unique<Ui::TDisplayFindsDlg>()), m_results(results), m_host(host)
{
    m_ui->setupUi(this);
    if (title != kDefaultTitle)
        setWindowTitle(title);
    ShowInPasswordFont(*m_ui->PasswordNonEdit);
    LetEnterPressFocusedButton(*this);

    connect(m_ui->EditButton, &QPushButton::clicked, this, &TDisplayFindsDlg::EditButtonClick);
    connect(m_ui->RemoveButton, &QPushButton::clicked, this, &TDisplayFindsDlg::RemoveButtonClick);
    connect(m_ui->PreviousButton, &QPushButton::clicked, this, &TDisplayFindsDlg::PreviousButtonClick);
    connect(m_ui->NextButton, &QPushButton::clicked, this, &TDisplayFindsDlg::NextButtonClick);
    connect(m_ui->CloseButton, &QPushButton::clicked, this, &QDialog::reject);

    ShowCurrentResult();
    // Highlighted again each time the browser becomes active.
    m_ui->InfoRichNonEdit->ResetLinkFormatting();
    UpdateButtonStates();
    (m_ui->NextButton->isEnabled() ? m_ui->NextButton : m_ui->CloseButton)->setFocus();
    WindowPlacement::CentreOnScreen(*this);
}

TDisplayFindsDlg::~TDisplayFindsDlg() = default;

void TDisplayFindsDlg::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Each time the browser becomes the active window, its links are scanned and highlighted
    // again.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        m_ui->InfoRichNonEdit->ScanLinks();
}

const PasswordData *TDisplayFindsDlg::CurrentResult() const
{
    return m_results.Get(m_position);
}

void TDisplayFindsDlg::ShowCurrentResult()
{
    const PasswordData *shown = CurrentResult();
    if (!shown)
        return;
    m_ui->DescriptionNonEdit->setText(shown->Description());
    m_ui->UserNameNonEdit->setText(shown->UserName());
    m_ui->PasswordNonEdit->setText(shown->Password());
    // Setting the text scans it for links.
    m_ui->InfoRichNonEdit->SetInfoLines(shown->InfoLines());
    m_ui->UseExpiryDateCheckBox->setChecked(shown->HasExpiryDate());
    // Without an expiry day the picker shows today, with the box unticked.
    m_ui->ExpiryDatePicker->setDate(shown->HasExpiryDate() ? DateFromExpiryDay(shown->GetExpiryDay())
                                                           : QDate::currentDate());
    m_host.SelectEntry(shown->GetSourcePosition());
}

void TDisplayFindsDlg::UpdateButtonStates()
{
    const int count = m_results.GetCount();
    // A single result disables both buttons. Example: three results at position 2 enable Previous
    // only.
    m_ui->PreviousButton->setEnabled(count >= 2 && m_position > 0);
    m_ui->NextButton->setEnabled(count >= 2 && m_position < count - 1);
}

void TDisplayFindsDlg::EditButtonClick()
{
    const PasswordData *shown = CurrentResult();
    if (!shown)
        return;
    const int source = shown->GetSourcePosition();
    m_host.SelectEntry(source);
    // A refused or cancelled edit leaves the result as it was, and the scan highlights its links
    // again.
    if (!m_host.EditSelectedEntry()) {
        m_ui->InfoRichNonEdit->ScanLinks();
        return;
    }
    // The edit replaced the entry in place, so the main list holds the new data at the
    // same row. The result stays even if it no longer meets the criteria.
    if (std::optional<PasswordData> fresh = m_host.MakeEntryCopy(source)) {
        // Inserting at m_position pushes the old copy to m_position + 1, which is then removed, so
        // the fresh copy takes the old one's place.
        m_results.Insert(m_position, std::move(*fresh));
        m_results.Remove(m_position + 1);
    }
    ShowCurrentResult();
}

void TDisplayFindsDlg::RemoveButtonClick()
{
    const PasswordData *shown = CurrentResult();
    if (!shown)
        return;
    const int source = shown->GetSourcePosition();
    m_host.SelectEntry(source);
    // If the host does not remove the entry, the result is shown again, which also reselects its
    // row in the main window.
    if (!m_host.RemoveSelectedEntry()) {
        ShowCurrentResult();
        return;
    }
    m_results.Remove(m_position);
    if (m_results.GetCount() == 0) {
        reject();
        return;
    }
    // Removing the last result moves back by one. Example: three results at position 2 leave two
    // at position 1.
    m_position = std::min(m_position, m_results.GetCount() - 1);
    // Renumbering comes after the removal from the list, so the removed copy itself is never
    // shifted.
    ForgetRemovedSource(m_results, source);
    ShowCurrentResult();
    UpdateButtonStates();
}

void TDisplayFindsDlg::PreviousButtonClick()
{
    --m_position;
    ShowCurrentResult();
    UpdateButtonStates();
}

void TDisplayFindsDlg::NextButtonClick()
{
    ++m_position;
    ShowCurrentResult();
    UpdateButtonStates();
}
