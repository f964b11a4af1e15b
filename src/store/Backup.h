#pragma once

#include <QByteArray>
#include <QString>

class FileManager;

// Copies the encrypted datafile byte for byte to path + ".backup", but only when the
// password still opens it. Returns whether a backup was written.
bool MakeBackup(const FileManager &fileManager, const QString &path, const QByteArray &password,
                QString *error = nullptr);

QString BackupPathFor(const QString &path);
