#pragma once

#include "ui/dialogs/EntrySearch.h"

#include <QDialog>

#include <memory>

class FoundEntriesHost;

namespace Ui {
class TFindEntryDialog;
}

// Collects the criteria of one search: four texts and the case flag, all empty at first.
// The caller reads them after the modal show returns, when Find was pressed.
class TFindEntryDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TFindEntryDialog(QWidget *owner = nullptr);
    ~TFindEntryDialog() override;

    // True once FindButton closed the dialog; Cancel, Escape and the close box leave it false.
    bool WasFindPressed() const { return m_findPressed; }
    SearchCriteria GetCriteria() const;

private:
    void FindButtonClick();
    void CancelButtonClick();

    std::unique_ptr<Ui::TFindEntryDialog> m_ui;
    bool m_findPressed = false;
};

// The find command of the main window: asks for the criteria, searches the host's entries
// and then either says that nothing matched or browses the matches, modally over `owner`.
void RunEntrySearch(FoundEntriesHost &host, QWidget *owner);
