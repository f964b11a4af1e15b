/*
 * Finds the first character a field cannot store and explains it. FirstUnstorable drives both
 * Problem and Encode, and ProblemAt turns that position into a sentence naming the character and
 * the reason.
 */
#include "store/StorableText.h"

#include "store/Windows1252.h"

namespace {

bool IsRefusedControl(QChar c, StorableText::Field field)
{
    // A legacy password refuses no control character, TAB passes in every field, and LF passes
    // only in the info text.
    if (field == StorableText::Field::LegacyPassword || c == QLatin1Char('\t')
        || (c == QLatin1Char('\n') && field == StorableText::Field::InfoText))
        return false;
    // CR and the zero character fall in this category, so both entry fields refuse them.
    return c.category() == QChar::Other_Control;
}

QString ProblemAt(QStringView text, qsizetype position, StorableText::Field field)
{
    const QChar c = text[position];
    if (field == StorableText::Field::LegacyPassword)
        return Windows1252::NameOfFirst(text.sliced(position))
               + QStringLiteral(" cannot be part of a password of the legacy encryption, which holds Windows-1252 "
                                "text only.");
    // Tested before the general control case, so that a line break gets its own sentence.
    if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
        return QStringLiteral("A line break cannot be stored in this field.");
    if (c == QChar(0))
        return QStringLiteral("A zero character (U+0000) cannot be stored.");
    if (c.category() == QChar::Other_Control) {
        // U+001B, for example, reads "U+001B": hex in capitals, padded to four digits.
        return QStringLiteral("The control character U+%1 cannot be stored.")
            .arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0')));
    }
    // Left for a character Windows-1252 cannot hold: the encoder's message is reused and its bytes
    // are thrown away.
    QByteArray unused;
    QString error;
    Windows1252::Encode(text.sliced(position), &unused, &error); // names the character at fault
    return error;
}

}

namespace StorableText {

qsizetype FirstUnstorable(QStringView text, Field field)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!Windows1252::Holds(text[i]) || IsRefusedControl(text[i], field))
            return i;
    }
    return -1;
}

QString Problem(QStringView text, Field field)
{
    const qsizetype position = FirstUnstorable(text, field);
    return position < 0 ? QString() : ProblemAt(text, position, field);
}

bool Encode(QStringView text, Field field, QByteArray *bytes, QString *error)
{
    const qsizetype position = FirstUnstorable(text, field);
    if (position >= 0) {
        *error = ProblemAt(text, position, field);
        return false;
    }
    *bytes = Windows1252::EncodeKnownGood(text);
    return true;
}

}
