#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// What the datafile held when this program last read or wrote it. A save compares it with
// what the file holds now: any other program's change, whatever file it went to, shows.
struct FileIdentity
{
    qint64 size = -1;
    QByteArray hash; // of the stored bytes

    static FileIdentity Of(QByteArrayView bytes);

    bool operator==(const FileIdentity &other) const = default;
};

// Whether two paths name one file (the same device and inode): through a symbolic link, a
// linked folder or a file system that ignores case. False when either does not exist.
bool IsSameFile(const QString &a, const QString &b);
