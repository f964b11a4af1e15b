#pragma once

#include "store/DatafileParser.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

// A datafile that loaded only after repairs (text after a zero byte left out, line breaks
// in oldest-layout fields replaced): the user is told, and the file as it was is kept.
namespace DatafileRepairs {

bool AnyIn(const ParsedDatafile &parsed);

QString Caption();
// What changed; `originalCopy` names the untouched copy, empty when none was made.
QString Text(const QString &path, const ParsedDatafile &parsed, const QString &originalCopy);

// Writes `stored` beside `path` as path + ".original" (or ".original.2" and on), never over
// another file; a copy that holds the same bytes already is used again. Returns its path.
std::optional<QString> KeepOriginal(const QString &path, QByteArrayView stored, QString *error);

}
