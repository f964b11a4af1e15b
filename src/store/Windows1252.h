#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// The datafile holds 8-bit Windows-1252 text; this is the one place that converts it.
namespace Windows1252 {

QString Decode(QByteArrayView bytes);

// Whether Windows-1252 has the character; half of a surrogate pair never fits.
bool Holds(QChar c);

// "The character "✓" (U+2713)": the character that starts `text`, for messages.
QString NameOfFirst(QStringView text);

// Refuses text that Windows-1252 cannot hold instead of replacing characters;
// on failure `error` names the first character that does not fit.
bool Encode(QStringView text, QByteArray *bytes, QString *error = nullptr);

// The same, for callers that already know the text fits (it came from Decode).
QByteArray EncodeKnownGood(QStringView text);

}
