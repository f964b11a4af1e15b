#pragma once

#include <QList>
#include <QString>

class QWidget;

// Every message box of the application goes through Show(), so that the texts, icons and
// buttons are chosen in one way and tests can answer the boxes and read what they said.
namespace MessageBoxes {

enum class Icon { Information, Warning, Question, Error };
enum class Buttons { Ok, YesNo, OkCancel };
enum class Answer { Ok, Cancel, Yes, No };

// Shows a modal box over `parent` (the active window when null) and returns the button
// pressed; Escape answers Ok, No or Cancel. Lines in `text` are joined by CR LF.
Answer Show(const QString &caption, const QString &text, Icon icon, Buttons buttons = Buttons::Ok,
            QWidget *parent = nullptr);

// Message texts join their lines with CR LF; Qt widgets break lines at LF only.
QString LinesForDisplay(const QString &text);

// Test seam: a queued answer is taken by the next Show(), which then records what it
// would have shown instead of showing it. With nothing queued the real box appears.
namespace Testing {

struct ShownBox
{
    QString caption;
    QString text;
    Icon icon;
    Buttons buttons;

    bool operator==(const ShownBox &) const = default;
};

void QueueAnswer(Answer answer);
// The answered boxes, oldest first.
QList<ShownBox> Shown();
qsizetype PendingAnswers();
// Forgets the queued answers and the recorded boxes.
void Reset();

}

}
