/*
 * Queues one action per expected dialog and hands the next one to each QDialog as it is shown,
 * watching every object through an application-wide event filter.
 */
#include "ModalScript.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

ModalScript::ModalScript()
{
    QApplication::instance()->installEventFilter(this);
}

void ModalScript::Then(std::function<void(QDialog *)> action)
{
    m_actions.push_back(std::move(action));
}

void ModalScript::EnterPasswords(const QStringList &passwords)
{
    Then([passwords](QDialog *dialog) {
        const char *fields[] = {"PasswordOneEdit", "PasswordTwoEdit", "PasswordThreeEdit"};
        for (int i = 0; i < passwords.size(); ++i)
            dialog->findChild<QLineEdit *>(QLatin1String(fields[i]))->setText(passwords[i]);
        dialog->findChild<QPushButton *>(QStringLiteral("OkButton"))->click();
    });
}

void ModalScript::Cancel()
{
    Then([](QDialog *dialog) { dialog->findChild<QPushButton *>(QStringLiteral("CancelButton"))->click(); });
}

bool ModalScript::eventFilter(QObject *watched, QEvent *event)
{
    auto *dialog = qobject_cast<QDialog *>(watched);
    // Only dialogs take actions, one each in queue order; a dialog shown with an empty queue is
    // left alone.
    if (event->type() == QEvent::Show && dialog && !m_actions.empty()) {
        auto action = std::move(m_actions.front());
        m_actions.pop_front();
        // Posting the action lets a modal dialog's own loop be running when it fires, and the
        // guarded pointer skips it if the dialog was destroyed meanwhile.
        QPointer<QDialog> shown(dialog);
        QTimer::singleShot(0, this, [shown, action] {
            if (shown)
                action(shown);
        });
    }
    return QObject::eventFilter(watched, event);
}
