/*
 * Pairs a line edit with two arrow buttons that keep its text a decimal number within bounds.
 * Attach installs a validator and a key filter on the edit. The arrows and the Up and Down keys
 * all go through Step, which reads the clamped number, adds or subtracts one, and writes back a
 * clamped result. Before Attach, Position answers 0 and SetPosition does nothing.
 */
#include "ui/dialogs/NumberArrows.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QValidator>
#include <QVBoxLayout>

#include <QtGlobal>

namespace {

constexpr int kArrowsWidth = 16;

// A decimal number, with no more digits than the maximum has; one outside the bounds is left
// to fixup(), which runs when the edit loses the focus or Enter is pressed.
class BoundedNumberValidator : public QValidator
{
public:
    BoundedNumberValidator(int minimum, int maximum, QObject *parent)
        : QValidator(parent), m_minimum(minimum), m_maximum(maximum),
          m_maximumDigits(QString::number(maximum).size())
    {
    }

    State validate(QString &text, int &) const override
    {
        // A leading minus is skipped when the digits are counted and checked. With maximum 100,
        // both "-100" and "100" pass the three-digit limit.
        const QStringView digits = QStringView(text).sliced(text.startsWith(QLatin1Char('-')) ? 1 : 0);
        if (digits.size() > m_maximumDigits)
            return Invalid;
        for (const QChar c : digits) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return Invalid;
        }
        // An empty text or a lone minus counts as Intermediate, so the user can clear the edit and
        // type again.
        if (digits.isEmpty())
            return Intermediate;
        const int value = text.toInt();
        // With bounds 1..60, "75" is Intermediate: it stays as typed, and fixup later turns it
        // into 60.
        return value >= m_minimum && value <= m_maximum ? Acceptable : Intermediate;
    }

    void fixup(QString &text) const override
    {
        text = QString::number(BoundedNumber(text, m_minimum, m_maximum));
    }

private:
    int m_minimum;
    int m_maximum;
    qsizetype m_maximumDigits;
};

QToolButton *ArrowButton(Qt::ArrowType arrow, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    button->setFocusPolicy(Qt::NoFocus);
    // Ignored size policies let the layout share the widget's height between the two buttons,
    // whatever their own size hints say.
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    return button;
}

}

int BoundedNumber(const QString &text, int minimum, int maximum)
{
    // Clamping in 64 bits lets a text too large for int, such as "99999999999", still come out as
    // the maximum. Text that is not a number reads as 0 and is clamped like any other value.
    return int(qBound(qlonglong(minimum), text.toLongLong(), qlonglong(maximum)));
}

NumberArrows::NumberArrows(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QToolButton *up = ArrowButton(Qt::UpArrow, this);
    QToolButton *down = ArrowButton(Qt::DownArrow, this);
    layout->addWidget(up);
    layout->addWidget(down);
    connect(up, &QToolButton::clicked, this, [this] { Step(1); });
    connect(down, &QToolButton::clicked, this, [this] { Step(-1); });
}

void NumberArrows::Attach(QLineEdit *edit, int minimum, int maximum)
{
    m_edit = edit;
    m_minimum = minimum;
    m_maximum = maximum;
    edit->setValidator(new BoundedNumberValidator(minimum, maximum, edit));
    edit->installEventFilter(this);
    updateGeometry();
}

int NumberArrows::Position() const
{
    return m_edit ? BoundedNumber(m_edit->text(), m_minimum, m_maximum) : 0;
}

void NumberArrows::SetPosition(int value)
{
    if (m_edit)
        m_edit->setText(QString::number(qBound(m_minimum, value, m_maximum)));
}

void NumberArrows::Step(int delta)
{
    // Position clamps before the step is added. With bounds 1..60 and "75" typed, stepping up
    // computes 61, and SetPosition writes 60.
    SetPosition(Position() + delta);
}

QSize NumberArrows::sizeHint() const
{
    return {kArrowsWidth, m_edit ? m_edit->sizeHint().height() : kArrowsWidth};
}

bool NumberArrows::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Step(key == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
