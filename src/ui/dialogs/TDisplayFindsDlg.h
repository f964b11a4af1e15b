#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class FoundEntriesHost;
class PasswordData;
class PasswordDataHolder;

namespace Ui {
class TDisplayFindsDlg;
}

// The found-entries browser: shows a result list of entry copies one at a time, keeps the
// main window showing the same entry, and edits or removes entries through the main
// window's own commands. The find command and the expiry check both use it.
//
// Each copy's source position is the index of its entry in the main list; the browser
// keeps that true across its own removals, and refreshes a copy from the main list after
// an edit. The copies themselves are never written back.
class TDisplayFindsDlg : public QDialog
{
    Q_OBJECT

public:
    // The title that keeps the caption "Entries matching the search criteria".
    static inline const QString kDefaultTitle = QStringLiteral("0");

    // The results must outlive the browser; it changes them only as the user removes and
    // edits entries. Shows the first result at once.
    TDisplayFindsDlg(const QString &title, PasswordDataHolder &results, FoundEntriesHost &host,
                     QWidget *owner = nullptr);
    ~TDisplayFindsDlg() override;

    // Index in the result list of the result shown.
    int GetCurrentPosition() const { return m_position; }

protected:
    void changeEvent(QEvent *event) override;

private:
    const PasswordData *CurrentResult() const;
    void ShowCurrentResult();
    void UpdateButtonStates();

    void EditButtonClick();
    void RemoveButtonClick();
    void PreviousButtonClick();
    void NextButtonClick();

    std::unique_ptr<Ui::TDisplayFindsDlg> m_ui;
    PasswordDataHolder &m_results;
    FoundEntriesHost &m_host;
    int m_position = 0;
};
