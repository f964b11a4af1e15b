#include "store/SafeFile.h"

#include "store/TemporaryFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

void SetError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

[[maybe_unused]] QString SystemError(int code)
{
    return QString::fromStdString(std::generic_category().message(code));
}

// Opens a regular file for reading. A pipe would wait for a writer and a device may never
// end, so anything else is refused before a byte is read.
bool OpenRegularFile(QFile &file, const QString &path, QString *error)
{
#ifdef Q_OS_WIN
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly)) {
        SetError(error, file.errorString());
        return false;
    }
    if (!QFileInfo(path).isFile()) {
        SetError(error, SafeFile::kNotAFile);
        return false;
    }
    return true;
#else
    // Not blocking while the kind of file is unknown: opening a pipe waits for its writer.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        SetError(error, SystemError(errno));
        return false;
    }
    struct stat info = {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        SetError(error, SafeFile::kNotAFile);
        ::close(descriptor);
        return false;
    }
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        SetError(error, SystemError(errno));
        ::close(descriptor);
        return false;
    }
    return file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
#endif
}

// At most `length` bytes from the start, or the whole file when `length` is negative.
std::optional<QByteArray> Read(const QString &path, qint64 length, QString *error)
{
    QFile file;
    if (!OpenRegularFile(file, path, error))
        return std::nullopt;
    const qint64 size = file.size();
    if (length < 0 && size > SafeFile::kMaxFileSize) {
        SetError(error, SafeFile::kTooLarge);
        return std::nullopt;
    }
    QByteArray content = file.read(length < 0 ? size : qMin(length, size));
    if (file.error() != QFileDevice::NoError) {
        SetError(error, file.errorString());
        return std::nullopt;
    }
    return content;
}

// Whether the rest of `file` is `content`; false also when a read fails, which the file tells.
bool RestIs(QFile &file, QByteArrayView content)
{
    constexpr qsizetype kPieceSize = 256 * 1024;
    QByteArray piece(kPieceSize, Qt::Uninitialized);
    while (!content.isEmpty()) {
        const qint64 read = file.read(piece.data(), qMin(kPieceSize, content.size()));
        if (read <= 0 || QByteArrayView(piece.constData(), read) != content.first(read))
            return false; // cut short or changed while it was read
        content = content.sliced(read);
    }
    char more = 0;
    return file.read(&more, 1) == 0; // grown while it was read
}

// A write that stops part-way (a disk that fills up) returns short without a reason; the
// next attempt fails at once and says why.
bool WriteAll(QFile &file, QByteArrayView piece, QString *error)
{
    while (!piece.isEmpty()) {
        const qint64 written = file.write(piece.data(), piece.size());
        if (written <= 0) {
            *error = file.errorString();
            return false;
        }
        piece = piece.sliced(written);
    }
    return true;
}

bool FlushToDisk(QFile &file, QString *error)
{
    if (!file.flush()) {
        *error = file.errorString();
        return false;
    }
#ifdef Q_OS_WIN
    if (::_commit(file.handle()) != 0) {
#else
    if (::fsync(file.handle()) != 0) {
#endif
        *error = SystemError(errno); // a disk that fills up may only say so here
        return false;
    }
    return true;
}

// Saving must not change who may read the datafile: the new file gets the owner, group and
// mode of the one it replaces. Only the superuser may give a file away, so saving another
// user's file makes it ours, with its mode; should its group not carry over either, our own
// group gets none of the group's rights, which it did not have before.
void KeepOwnerAndMode([[maybe_unused]] QFile &file, [[maybe_unused]] const QString &replaced)
{
#ifndef Q_OS_WIN
    struct stat old = {};
    if (::stat(QFile::encodeName(replaced).constData(), &old) != 0)
        return; // a new file: owner only
    mode_t mode = old.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO);
    const int descriptor = file.handle();
    if (::fchown(descriptor, old.st_uid, old.st_gid) != 0 && ::fchown(descriptor, uid_t(-1), old.st_gid) != 0)
        mode &= ~mode_t(S_IRWXG);
    ::fchmod(descriptor, mode); // should this fail it stays owner only: sharing less, never more
#endif
}

// Makes the rename itself durable; a failure here leaves a consistent file either way.
void FlushFolder([[maybe_unused]] const QString &path)
{
#ifndef Q_OS_WIN
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int descriptor = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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

}

namespace SafeFile {

std::optional<QByteArray> ReadHead(const QString &path, qsizetype length, QString *error)
{
    return Read(path, qMax<qint64>(length, 0), error);
}

std::optional<QByteArray> ReadAll(const QString &path, QString *error)
{
    return Read(path, -1, error);
}

std::optional<bool> Holds(const QString &path, QByteArrayView content, QString *error)
{
    QFile file;
    if (!OpenRegularFile(file, path, error))
        return std::nullopt;
    if (file.size() != content.size())
        return false;
    const bool same = RestIs(file, content);
    if (file.error() != QFileDevice::NoError) {
        SetError(error, file.errorString());
        return std::nullopt;
    }
    return same;
}

bool WriteAtomically(const QString &linkOrPath, QByteArrayView content, QString *error)
{
    const QString path = FollowLinks(linkOrPath);
    const QFileInfo existing(path);
    if (existing.exists() && !existing.isFile()) {
        SetError(error, kNotAFile);
        return false;
    }
    TemporaryFile::RemoveAbandoned(path);

    TemporaryFile temporary(path);
    QString failure;
    const bool written = temporary.Create(&failure) && WriteAll(temporary.File(), content, &failure);
    if (written)
        KeepOwnerAndMode(temporary.File(), path);
    if (!written || !FlushToDisk(temporary.File(), &failure) || !temporary.RenameOverTarget(&failure)) {
        SetError(error, failure);
        return false;
    }
    FlushFolder(path);
    return true;
}

}
