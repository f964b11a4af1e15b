#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// Whether a text can be stored in an entry: the one check every way in (the entry editor,
// an import) makes before anything is stored. Windows-1252 must hold every character, and
// control characters are refused but for TAB, and LF between the lines of the info text: a
// line break would split the entry's line, a zero byte would end the datafile's text, and
// the others have no business in a password list.
namespace StorableText {

enum class Field { SingleLine, InfoText };

// Where the first character that cannot be stored starts, or -1 when all can.
qsizetype FirstUnstorable(QStringView text, Field field);

// Encodes text that can be stored; otherwise false, with a sentence in `error` that names
// the first character at fault, and `bytes` unchanged.
bool Encode(QStringView text, Field field, QByteArray *bytes, QString *error);

}
