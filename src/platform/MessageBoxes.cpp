#include "platform/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QQueue>

namespace MessageBoxes {

namespace {

// The seam's state; only ever touched from the user-interface thread.
QQueue<Answer> &QueuedAnswers()
{
    static QQueue<Answer> answers;
    return answers;
}

QList<Testing::ShownBox> &ShownBoxes()
{
    static QList<Testing::ShownBox> shown;
    return shown;
}

QMessageBox::Icon QtIcon(Icon icon)
{
    switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Error: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

struct ButtonSet
{
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton;
    QMessageBox::StandardButton escapeButton;
};

// The first button is the default one, as users of these boxes are used to.
ButtonSet QtButtons(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok: return {QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok};
    case Buttons::YesNo: return {QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::No};
    case Buttons::OkCancel:
        return {QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok, QMessageBox::Cancel};
    }
    return {QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok};
}

// A box closed without a button (its event loop ended because the program is ending) answers
// as Escape does, so that nothing goes ahead that nobody confirmed.
Answer AnswerFor(int button, const ButtonSet &set)
{
    switch (set.buttons.testFlag(QMessageBox::StandardButton(button)) ? button : set.escapeButton) {
    case QMessageBox::Cancel: return Answer::Cancel;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Ok;
    }
}

Answer ShowRealBox(const QString &caption, const QString &text, Icon icon, Buttons buttons, QWidget *parent)
{
    const ButtonSet set = QtButtons(buttons);
    QWidget *owner = parent ? parent : QApplication::activeWindow();
    // Over a window that is not on screen (not shown yet, or in the notification area) the box
    // would be centred on where that window would be: it stands alone, centred on the screen.
    if (owner && !owner->window()->isVisible())
        owner = nullptr;
    QMessageBox box(QtIcon(icon), caption, LinesForDisplay(text), set.buttons, owner);
    // Paths and entry texts may hold '<': never let them be read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(set.defaultButton);
    box.setEscapeButton(set.escapeButton);
    return AnswerFor(box.exec(), set);
}

}

Answer Show(const QString &caption, const QString &text, Icon icon, Buttons buttons, QWidget *parent)
{
    if (QueuedAnswers().isEmpty())
        return ShowRealBox(caption, text, icon, buttons, parent);
    ShownBoxes().append({caption, text, icon, buttons});
    return QueuedAnswers().dequeue();
}

QString LinesForDisplay(const QString &text)
{
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return lines;
}

namespace Testing {

void QueueAnswer(Answer answer)
{
    QueuedAnswers().enqueue(answer);
}

QList<ShownBox> Shown()
{
    return ShownBoxes();
}

qsizetype PendingAnswers()
{
    return QueuedAnswers().size();
}

void Reset()
{
    QueuedAnswers().clear();
    ShownBoxes().clear();
}

}

}
