#pragma once

#include <QString>

// After an older datafile was rewritten in the current layout, the file takes its new name.
// Returns the path the datafile has afterwards: the new name, or the old path when the
// move could not be made (`error` says why). An existing file of the new name is never
// replaced.
QString MoveConvertedDatafile(const QString &path, const QString &newName, QString *error);
