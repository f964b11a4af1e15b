#include "store/Backup.h"

#include "store/FileManager.h"
#include "store/SafeFile.h"

QString BackupPathFor(const QString &path)
{
    return path + QStringLiteral(".backup");
}

bool MakeBackup(const FileManager &fileManager, const QString &path, const QByteArray &password, QString *error)
{
    if (!fileManager.VerifyPassword(path, password)) {
        if (error)
            *error = QStringLiteral("The datafile does not open with its password; no backup was made.");
        return false;
    }
    const std::optional<QByteArray> encrypted = SafeFile::ReadAll(path, error);
    return encrypted && SafeFile::WriteAtomically(BackupPathFor(path), *encrypted, error);
}
