#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// Whether a text can be stored: the one check every way in (the entry editor, an import, the
// password prompt) makes before anything is stored. Windows-1252 must hold every character.
// In an entry, control characters are refused too but for TAB, and LF between the lines of
// the info text: a line break would split the entry's line, a zero byte would end the
// datafile's text, and the others have no business in a password list. A legacy datafile's
// password takes any character Windows-1252 holds: its key is made from those bytes, and a
// password that opens a file today must keep opening it.
namespace StorableText {

enum class Field { SingleLine, InfoText, LegacyPassword };

// Where the first character that cannot be stored starts, or -1 when all can.
qsizetype FirstUnstorable(QStringView text, Field field);

// A sentence that names the first character that cannot be stored; empty when all can.
QString Problem(QStringView text, Field field);

// Encodes text that can be stored; otherwise false, with Problem() in `error` and `bytes`
// unchanged.
bool Encode(QStringView text, Field field, QByteArray *bytes, QString *error);

}
