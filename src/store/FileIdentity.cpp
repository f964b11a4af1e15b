/*
 * Remembers a datafile's exact bytes so that SafeFile can be asked whether the file on disk still
 * holds them, and compares two paths as files rather than as strings.
 */
#include "store/FileIdentity.h"

#include "store/SafeFile.h"

#include <QFile>

#include <filesystem>
#include <system_error>
#include <utility>

FileIdentity::FileIdentity(QByteArray stored)
    : m_stored(std::move(stored))
{
}

std::optional<bool> FileIdentity::HeldBy(const QString &path, QString *error) const
{
    return SafeFile::Holds(path, m_stored, error);
}

bool IsSameFile(const QString &a, const QString &b)
{
    std::error_code error;
    const bool same = std::filesystem::equivalent(QFile::encodeName(a).toStdString(),
                                                  QFile::encodeName(b).toStdString(), error);
    // Any filesystem error, such as a missing path, counts as not the same file.
    return same && !error;
}
