#pragma once

#include "ui/dialogs/OptionsMapping.h"

#include <QDialog>

#include <memory>

class QKeyEvent;
class QLineEdit;

namespace Ui {
class TOptionsDialogForm;
}

// "Optional Settings": edits the options on five pages and keeps them within their bounds.
// It neither reads nor writes settings; the options command does (OptionsCommand.h).
class TOptionsDialogForm : public QDialog
{
    Q_OBJECT

public:
    TOptionsDialogForm(QWidget *owner, const OptionValues &values);
    ~TOptionsDialogForm() override;

    // True once OkButton closed the dialog; any other way of closing it leaves it false.
    bool WasConfirmed() const { return m_confirmed; }
    OptionValues Values() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void SetValues(const OptionValues &values);
    void OkButtonClick();
    void CancelButtonClick();
    void RestoreNonEditKeyDown(const QKeyEvent &event);
    void MinimizeNonEditKeyDown(const QKeyEvent &event);
    static QString KeyShownBy(const QLineEdit *edit, const QString &openedText);

    std::unique_ptr<Ui::TOptionsDialogForm> ui;
    QString m_openedRestoreText;
    QString m_openedMinimizeText;
    bool m_confirmed = false;
};
