#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <initializer_list>
#include <optional>

// File access for the datafile and its backup: whole files in memory, and writes that
// replace a file only once the new content is safely on disk.
namespace SafeFile {

std::optional<QByteArray> ReadAll(const QString &path, QString *error = nullptr);

// Reads at most `length` bytes from the start of the file.
std::optional<QByteArray> ReadHead(const QString &path, qsizetype length, QString *error = nullptr);

// Writes path + ".tmp" (owner read/write only), flushes it to disk and renames it over
// `path`. On failure `path` is untouched and no ".tmp" is left behind. A symbolic link
// is followed: the file it names is replaced, the link stays.
bool WriteAtomically(const QString &path, QByteArrayView content, QString *error = nullptr);
// The same with the content in pieces, written one after the other.
bool WriteAtomically(const QString &path, std::initializer_list<QByteArrayView> content, QString *error = nullptr);

QString TemporaryPathFor(const QString &path);

}
