/*
 * Renames a converted datafile and returns the path that holds the data afterwards; a refused move
 * is explained through `error`.
 */
#include "store/ConvertedDatafile.h"

#include <QFile>
#include <QFileInfo>

QString MoveConvertedDatafile(const QString &path, const QString &newName, QString *error)
{
    // Relative and absolute spellings of one path count as the same file. A source that is gone
    // counts as already moved.
    if (QFileInfo(newName).absoluteFilePath() == QFileInfo(path).absoluteFilePath() || !QFileInfo::exists(path))
        return newName;
    if (QFileInfo::exists(newName)) {
        *error = QStringLiteral("The file \"%1\" exists already; the converted datafile keeps its name \"%2\".")
                     .arg(newName, path);
        return path;
    }
    QFile file(path);
    if (!file.rename(newName)) {
        *error = QStringLiteral("The converted datafile could not be renamed to \"%1\": %2")
                     .arg(newName, file.errorString());
        return path;
    }
    return newName;
}
