#pragma once

#include <QByteArrayView>
#include <QString>

// The one backup of a datafile: its stored bytes, copied beside it and written as safely as
// the datafile. The caller has checked that they load in full.
bool WriteBackup(const QString &path, QByteArrayView stored, QString *error = nullptr);

QString BackupPathFor(const QString &path);
