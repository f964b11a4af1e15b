#include "store/FileIdentity.h"

#include <QCryptographicHash>
#include <QFile>

#include <filesystem>
#include <system_error>

FileIdentity FileIdentity::Of(QByteArrayView bytes)
{
    return {bytes.size(), QCryptographicHash::hash(bytes, QCryptographicHash::Sha256)};
}

bool IsSameFile(const QString &a, const QString &b)
{
    std::error_code error;
    const bool same = std::filesystem::equivalent(QFile::encodeName(a).toStdString(),
                                                  QFile::encodeName(b).toStdString(), error);
    return same && !error;
}
