#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// What the datafile held when this program last read or wrote it. A save compares it with
// what the file holds now, byte for byte: any other program's change shows, whatever it
// did to the file's name, size or times. The bytes are the stored, encrypted ones, shared
// with the caller's copy rather than copied.
class FileIdentity
{
public:
    FileIdentity() = default;
    explicit FileIdentity(QByteArray stored);

    bool Holds(QByteArrayView stored) const { return stored == QByteArrayView(m_stored); }
    // Whether the file at `path` holds exactly these bytes; nullopt, with the reason in
    // `error`, when it cannot be read.
    std::optional<bool> HeldBy(const QString &path, QString *error = nullptr) const;

private:
    QByteArray m_stored;
};

// Whether two paths name one file (the same device and inode): through a symbolic link, a
// linked folder or a file system that ignores case. False when either does not exist.
bool IsSameFile(const QString &a, const QString &b);
