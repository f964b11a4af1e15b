#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// File access for the datafile and its backup: whole files in memory, and writes that
// replace a file only once the new content is safely on disk.
namespace SafeFile {

// No datafile comes near this; a larger file is refused rather than read into memory.
inline constexpr qint64 kMaxFileSize = qint64(1) << 30;

inline const QString kNotAFile = QStringLiteral("It is a folder, a device or a pipe, not a file.");
inline const QString kTooLarge = QStringLiteral("The file is larger than 1 GiB, too large for a datafile.");

// Both refuse what is not a regular file without waiting on it (a pipe) or reading without
// end (a device), and files larger than kMaxFileSize.
std::optional<QByteArray> ReadAll(const QString &path, QString *error = nullptr);
// Reads at most `length` bytes from the start of the file.
std::optional<QByteArray> ReadHead(const QString &path, qsizetype length, QString *error = nullptr);
// Whether the file holds exactly `content`, refusing what ReadAll refuses. It is read piece
// by piece, so no second copy of a large file is made; a different size answers at once.
std::optional<bool> Holds(const QString &path, QByteArrayView content, QString *error = nullptr);

// Writes a temporary file of its own beside `path` (a unique name, created exclusively,
// owner read/write only), flushes it to disk and renames it over `path`. The replaced file's
// owner, group and mode carry over where the system allows. On failure `path` is untouched
// and the temporary file is gone; one left by a save that was killed is removed by a later
// save. A symbolic link is followed: the file it names is replaced, the link stays.
bool WriteAtomically(const QString &path, QByteArrayView content, QString *error = nullptr);

}
