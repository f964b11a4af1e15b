/*
 * Builds the escaped copy one character at a time; a control character such as U+0007 becomes the
 * four characters \x07, padded to two hex digits.
 */
#include "cli/TerminalText.h"

namespace TerminalText {

QString Escaped(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control && c != QLatin1Char('\t'))
            shown += QStringLiteral("\\x") + QString::number(c.unicode(), 16).rightJustified(2, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

}
