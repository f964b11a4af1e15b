/*
 * Shows one password in a password-font edit that has the focus. Copy puts the edit's current text
 * on the given clipboard and leaves the dialog open, while Close rejects it.
 */
#include "ui/dialogs/TGenPwdDlg.h"

#include "platform/Clipboard.h"
#include "platform/WindowPlacement.h"
#include "ui/common/PasswordFont.h"
#include "ui_TGenPwdDlg.h"

#include <QPushButton>

TGenPwdDlg::TGenPwdDlg(QWidget *owner, const QString &password, Clipboard &clipboard)
    : QDialog(owner), m_ui(std::make_unique<Ui::TGenPwdDlg>()), m_clipboard(clipboard)
{
    m_ui->setupUi(this);
    ShowInPasswordFont(*m_ui->GeneratedPasswordEdit);
    m_ui->GeneratedPasswordEdit->setText(password);
    m_ui->GeneratedPasswordEdit->setFocus();

    connect(m_ui->CopyPwdButton, &QPushButton::clicked, this, &TGenPwdDlg::CopyPwdButtonClick);
    connect(m_ui->CloseButton, &QPushButton::clicked, this, &QDialog::reject);

    WindowPlacement::CentreOnScreen(*this);
}

TGenPwdDlg::~TGenPwdDlg() = default;

void TGenPwdDlg::CopyPwdButtonClick()
{
    // Copies the edit's text at the time of the click, not the password passed to the constructor.
    m_clipboard.SetText(m_ui->GeneratedPasswordEdit->text());
}
