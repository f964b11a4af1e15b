#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs `action` on the modal dialog of type T as soon as it is the active modal widget and
// has the keyboard, checking again on each turn of the event loop until then.
template<typename T>
void WhenModal(const std::function<void(T *)> &action)
{
    QTimer::singleShot(0, [action] {
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        if (dialog && dialog->isActiveWindow())
            action(dialog);
        else
            WhenModal<T>(action);
    });
}

template<typename T>
T *Child(const QWidget *parent, const char *name)
{
    return parent->findChild<T *>(QLatin1String(name));
}
