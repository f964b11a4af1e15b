#pragma once

#include <QObject>
#include <QStringList>

#include <deque>
#include <functional>

class QDialog;
class QWidget;

// Answers the dialogs a command opens, in order: each time a dialog is shown, the next
// queued action runs on it as soon as its event loop runs. Nothing sleeps.
class ModalScript : public QObject
{
    Q_OBJECT

public:
    ModalScript();

    void Then(std::function<void(QDialog *)> action);
    // Fills the password prompt's fields in order and presses OK.
    void EnterPasswords(const QStringList &passwords);
    void Cancel();

    bool IsDone() const { return m_actions.empty(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::deque<std::function<void(QDialog *)>> m_actions;
};
