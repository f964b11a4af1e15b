/*
 * Installs one key filter on a window's push buttons that turns an unmodified, non-repeated Enter
 * or Return press into a click.
 */
#include "ui/common/EnterPressesButton.h"

#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QPushButton>
#include <QWidget>

namespace {

class EnterPressesButton final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        auto *button = qobject_cast<QPushButton *>(watched);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Keypad Enter carries KeypadModifier, which the mask ignores; any other modifier or a
        // held key's repeats pass the press on.
        if (!button || !enter || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || key->isAutoRepeat())
            return false;
        if (button->isEnabled())
            button->click();
        // Consumed even when the button is disabled, so the press goes no further.
        return true;
    }
};

}

void LetEnterPressFocusedButton(QWidget &window)
{
    // Parented to the window, so it is deleted with it; buttons added after this call get no
    // filter.
    auto *filter = new EnterPressesButton(&window);
    for (QPushButton *button : window.findChildren<QPushButton *>())
        button->installEventFilter(filter);
}
