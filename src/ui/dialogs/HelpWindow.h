#pragma once

#include "ui/dialogs/HelpTopics.h"

#include <QString>
#include <QWidget>

#include <memory>

namespace Ui {
class HelpWindow;
}

// The help pages with their table of contents beside them. Not modal: the user can keep it
// open while working in the main window.
class HelpWindow : public QWidget
{
    Q_OBJECT

public:
    explicit HelpWindow(QWidget *owner);
    ~HelpWindow() override;

    void ShowTopic(const QString &title);
    QString CurrentTopic() const;

private:
    void SelectListedTopic(const QUrl &page);

    std::unique_ptr<Ui::HelpWindow> m_ui;
};

// Shows the owner's help window at `topic`, creating it on first use; the owner keeps it.
HelpWindow *ShowHelp(QWidget &owner, const QString &topic = HelpTopics::kIntroduction);
