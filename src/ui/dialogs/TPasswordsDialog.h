#pragma once

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class TPasswordsDialog;
}

// The one prompt for master passwords: an optional header and one to three masked fields.
// It only collects text; the caller checks it after the modal show returns, and may clear
// the fields and show the same dialog again.
class TPasswordsDialog : public QDialog
{
    Q_OBJECT

public:
    // The callers carry a master password in at most this many characters.
    static constexpr int MaxPasswordLength = 99;

    // An empty text hides the header or the field it labels. The layout is done here, once.
    TPasswordsDialog(QWidget *owner, const QString &header, const QString &firstLabel,
                     const QString &secondLabel = QString(), const QString &thirdLabel = QString());
    ~TPasswordsDialog() override;

    // True once OkButton closed the dialog, until CancelButton does; closing the window
    // any other way leaves it as it was.
    bool WasConfirmed() const { return m_confirmed; }

    QString PasswordOne() const;
    QString PasswordTwo() const;
    QString PasswordThree() const;
    void ClearPasswords();

    // Shows StrongCheckBox below the fields, ticked for a strong datafile.
    void OfferProtectionChoice(bool strong);
    bool StrongChosen() const;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void LayOut(const QString &header, const QString &firstLabel, const QString &secondLabel,
                const QString &thirdLabel);
    void DisplayWindow();
    void FocusFirstField();
    void OkButtonClick();
    void CancelButtonClick();

    std::unique_ptr<Ui::TPasswordsDialog> ui;
    bool m_confirmed = false;
};
