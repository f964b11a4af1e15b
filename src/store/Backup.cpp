/*
 * Writes the stored bytes atomically, through SafeFile, to the datafile path plus ".backup".
 */
#include "store/Backup.h"

#include "store/SafeFile.h"

QString BackupPathFor(const QString &path)
{
    return path + QStringLiteral(".backup");
}

bool WriteBackup(const QString &path, QByteArrayView stored, QString *error)
{
    return SafeFile::WriteAtomically(BackupPathFor(path), stored, error);
}
