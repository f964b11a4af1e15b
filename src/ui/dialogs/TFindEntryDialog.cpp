/*
 * Collects search criteria in a fixed-size dialog, and through RunEntrySearch runs the search and
 * passes any matches to the found-entries browser. The dialog only records whether Find closed it.
 * The criteria are read after the modal loop returns.
 */
#include "ui/dialogs/TFindEntryDialog.h"

#include "platform/MessageBoxes.h"
#include "platform/WindowPlacement.h"
#include "store/PasswordDataHolder.h"
#include "ui/dialogs/TDisplayFindsDlg.h"
#include "ui_TFindEntryDialog.h"

#include <QPushButton>

TFindEntryDialog::TFindEntryDialog(QWidget *owner)
    : QDialog(owner), m_ui(std::make_unique<Ui::TFindEntryDialog>())
{
    m_ui->setupUi(this);
    setFixedSize(size());
    m_ui->FindButton->setFocus();

    connect(m_ui->FindButton, &QPushButton::clicked, this, &TFindEntryDialog::FindButtonClick);
    connect(m_ui->CancelButton, &QPushButton::clicked, this, &TFindEntryDialog::CancelButtonClick);

    WindowPlacement::CentreOnScreen(*this);
}

TFindEntryDialog::~TFindEntryDialog() = default;

SearchCriteria TFindEntryDialog::GetCriteria() const
{
    return {m_ui->FindDescriptionEdit->text(), m_ui->FindUserNameEdit->text(), m_ui->FindPasswordEdit->text(),
            m_ui->FindInfoEdit->text(), m_ui->CaseSensitiveCheckBox->isChecked()};
}

void TFindEntryDialog::FindButtonClick()
{
    // Set before accept, because the caller checks it once exec returns.
    m_findPressed = true;
    accept();
}

void TFindEntryDialog::CancelButtonClick()
{
    m_findPressed = false;
    reject();
}

void RunEntrySearch(FoundEntriesHost &host, QWidget *owner)
{
    TFindEntryDialog criteriaDialog(owner);
    criteriaDialog.exec();
    // Escape and the close box end the loop without Find, leaving the flag false just as Cancel
    // does.
    if (!criteriaDialog.WasFindPressed())
        return;

    // The result list lives until this function returns, so it outlives the browser that holds it
    // by reference.
    const std::unique_ptr<PasswordDataHolder> results = FindMatchingEntries(host, criteriaDialog.GetCriteria());
    if (results->GetCount() == 0) {
        MessageBoxes::Show(QStringLiteral("No matches!"),
                           QStringLiteral("No matches found for the specified search criteria.\r\n"),
                           MessageBoxes::Icon::Information, MessageBoxes::Buttons::Ok, owner);
        return;
    }
    TDisplayFindsDlg browser(TDisplayFindsDlg::kDefaultTitle, *results, host, owner);
    browser.exec();
}
