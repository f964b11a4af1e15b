#include "store/SafeFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

bool FlushToDisk(QFile &file)
{
    if (!file.flush())
        return false;
#ifdef Q_OS_WIN
    return ::_commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

// Makes the rename itself durable; a failure here leaves a consistent file either way.
void FlushFolder([[maybe_unused]] const QString &path)
{
#ifndef Q_OS_WIN
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int descriptor = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
#endif
}

// A datafile linked into place (from a synchronised folder, say) is saved where the link
// points, so that the link survives and the real file gets the new content.
QString FollowLinks(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.symLinkTarget() : canonical; // a dangling link names the file to create
}

void SetError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

}

namespace SafeFile {

QString TemporaryPathFor(const QString &path)
{
    return path + QStringLiteral(".tmp");
}

std::optional<QByteArray> ReadHead(const QString &path, qsizetype length, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        SetError(error, file.errorString());
        return std::nullopt;
    }
    QByteArray content = file.read(length);
    if (file.error() != QFileDevice::NoError) {
        SetError(error, file.errorString());
        return std::nullopt;
    }
    return content;
}

std::optional<QByteArray> ReadAll(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        SetError(error, file.errorString());
        return std::nullopt;
    }
    QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        SetError(error, file.errorString());
        return std::nullopt;
    }
    return content;
}

bool WriteAtomically(const QString &path, QByteArrayView content, QString *error)
{
    return WriteAtomically(path, {content}, error);
}

bool WriteAtomically(const QString &linkOrPath, std::initializer_list<QByteArrayView> content, QString *error)
{
    const QString path = FollowLinks(linkOrPath);
    const QString temporaryPath = TemporaryPathFor(path);
    QFile temporary(temporaryPath);
    temporary.remove(); // a stale one from a crash may have other permissions
    if (!temporary.open(QIODevice::WriteOnly | QIODevice::Truncate,
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        SetError(error, temporary.errorString());
        return false;
    }
    const bool written = std::all_of(content.begin(), content.end(), [&](QByteArrayView piece) {
        return temporary.write(piece.data(), piece.size()) == piece.size();
    });
    if (!written || !FlushToDisk(temporary)) {
        SetError(error, temporary.errorString());
        temporary.close();
        temporary.remove();
        return false;
    }
    temporary.close();

    std::error_code renameError;
    std::filesystem::rename(QFile::encodeName(temporaryPath).toStdString(),
                            QFile::encodeName(path).toStdString(), renameError);
    if (renameError) {
        SetError(error, QString::fromStdString(renameError.message()));
        temporary.remove();
        return false;
    }
    FlushFolder(path);
    return true;
}

}
