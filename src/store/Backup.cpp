#include "store/Backup.h"

#include "store/FileManager.h"
#include "store/SafeFile.h"

QString BackupPathFor(const QString &path)
{
    return path + QStringLiteral(".backup");
}

bool MakeBackup(const FileManager &fileManager, const QString &path, const QByteArray &password, QString *error)
{
    const std::optional<QByteArray> encrypted = SafeFile::ReadAll(path, error);
    if (!encrypted)
        return false;
    // Only a datafile that opens, marker line and all, replaces the last backup: a file cut
    // off inside its header passes the header check alone.
    QByteArray plain;
    if (!fileManager.Decrypt(*encrypted, password, &plain) || !plain.startsWith(fileManager.HeaderText())) {
        if (error)
            *error = QStringLiteral("The datafile does not open with its password; no backup was made.");
        return false;
    }
    return SafeFile::WriteAtomically(BackupPathFor(path), *encrypted, error);
}
