#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class Clipboard;

namespace Ui {
class TGenPwdDlg;
}

// Shows one generated password with a button that copies it to the clipboard.
// Copy (also Enter) keeps the dialog open; Close or Esc ends it.
class TGenPwdDlg : public QDialog
{
    Q_OBJECT

public:
    TGenPwdDlg(QWidget *owner, const QString &password, Clipboard &clipboard);
    ~TGenPwdDlg() override;

private:
    void CopyPwdButtonClick();

    std::unique_ptr<Ui::TGenPwdDlg> m_ui;
    Clipboard &m_clipboard;
};
