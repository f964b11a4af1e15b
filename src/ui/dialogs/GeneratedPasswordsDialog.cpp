#include "ui/dialogs/GeneratedPasswordsDialog.h"

#include "platform/Clipboard.h"
#include "ui_GeneratedPasswordsDialog.h"

#include <QFontDatabase>
#include <QPushButton>
#include <QScreen>

TGenPwdDlg::TGenPwdDlg(QWidget *owner, const QString &password, Clipboard &clipboard)
    : QDialog(owner), m_ui(std::make_unique<Ui::TGenPwdDlg>()), m_clipboard(clipboard)
{
    m_ui->setupUi(this);
    // Fixed pitch keeps look-alikes such as 0/O and l/I/1 apart for a user who types it elsewhere.
    m_ui->GeneratedPasswordEdit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_ui->GeneratedPasswordEdit->setText(password);
    m_ui->GeneratedPasswordEdit->setFocus();

    connect(m_ui->CopyPwdButton, &QPushButton::clicked, this, &TGenPwdDlg::CopyPwdButtonClick);
    connect(m_ui->CloseButton, &QPushButton::clicked, this, &QDialog::reject);

    // Centred on the screen rather than on the owner, which may be hidden in the tray.
    move(screen()->availableGeometry().center() - rect().center());
}

TGenPwdDlg::~TGenPwdDlg() = default;

void TGenPwdDlg::CopyPwdButtonClick()
{
    m_clipboard.SetText(m_ui->GeneratedPasswordEdit->text());
}
