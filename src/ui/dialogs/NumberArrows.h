#pragma once

#include <QWidget>

class QLineEdit;

// The number an edit's text stands for, held within minimum..maximum. Text that is no
// decimal number counts as 0.
int BoundedNumber(const QString &text, int minimum, int maximum);

// Up and down arrows beside a number edit. Once attached, they keep the edit's text a decimal
// number within the bounds: only a number can be typed, and one outside the bounds becomes
// the nearer bound when the edit loses the focus or Enter is pressed in it, so no typed value
// escapes. The arrows, and the Up and Down keys in the edit, move the number by one.
class NumberArrows : public QWidget
{
    Q_OBJECT

public:
    explicit NumberArrows(QWidget *parent = nullptr);

    void Attach(QLineEdit *edit, int minimum, int maximum);

    // The edit's number, within the bounds.
    int Position() const;
    void SetPosition(int value);
    void Step(int delta);

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_edit = nullptr;
    int m_minimum = 0;
    int m_maximum = 0;
};
