#include "store/TemporaryFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr QLatin1StringView kSuffix(".tmp");
constexpr QLatin1StringView kAlphabet("abcdefghijklmnopqrstuvwxyz0123456789");
constexpr qsizetype kRandomLength = 8;

QString RandomPart()
{
    QString part(kRandomLength, Qt::Uninitialized);
    for (QChar &c : part)
        c = QLatin1Char(kAlphabet[qsizetype(QRandomGenerator::global()->bounded(int(kAlphabet.size())))]);
    return part;
}

// "<target name>.<random part>.tmp"
bool IsTemporaryNameOf(const QString &targetName, QStringView name)
{
    if (name.size() != targetName.size() + 1 + kRandomLength + kSuffix.size() || !name.startsWith(targetName)
        || name[targetName.size()] != QLatin1Char('.') || !name.endsWith(kSuffix))
        return false;
    const QStringView random = name.sliced(targetName.size() + 1, kRandomLength);
    return std::all_of(random.begin(), random.end(), [](QChar c) { return kAlphabet.contains(c); });
}

// A temporary file that no save holds was left by a save that was killed.
void RemoveIfAbandoned(const QString &path)
{
#ifdef Q_OS_WIN
    QFile::remove(path); // Windows deletes no file another program holds open
#else
    const QByteArray name = QFile::encodeName(path);
    const int descriptor = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return;
    struct stat opened = {};
    struct stat named = {};
    // Only our own files, and only the one that was locked: the name may have moved on.
    if (::fstat(descriptor, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid() && ::flock(descriptor, LOCK_EX | LOCK_NB) == 0
        && ::lstat(name.constData(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
        ::unlink(name.constData());
    ::close(descriptor);
#endif
}

}

TemporaryFile::TemporaryFile(QString target)
    : m_target(std::move(target))
{
}

TemporaryFile::~TemporaryFile()
{
    if (m_created && !m_renamed) {
        m_file.close();
        m_file.remove();
    }
}

bool TemporaryFile::Create(QString *error)
{
    constexpr int kAttempts = 16; // a clash of eight random characters is already unlikely
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        m_file.setFileName(m_target + QLatin1Char('.') + RandomPart() + kSuffix);
        if (m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered,
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            if (LockAsOurs()) {
                m_created = true;
                return true;
            }
            m_file.close(); // another save took it for abandoned, and removes it
            continue;
        }
        const QFileInfo taken(m_file.fileName());
        if (!taken.exists() && !taken.isSymLink()) {
            *error = m_file.errorString();
            return false;
        }
    }
    *error = QStringLiteral("No unused name for a temporary file was found beside \"%1\".").arg(m_target);
    return false;
}

// Between creating the file and locking it, another save may find it unlocked and remove it.
// Once it is locked under its name, no one else does.
bool TemporaryFile::LockAsOurs()
{
#ifdef Q_OS_WIN
    return true; // held open, it cannot be removed
#else
    const int descriptor = m_file.handle();
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0)
        return errno != EWOULDBLOCK; // without locks (some network folders) no one removes it either
    struct stat opened = {};
    struct stat named = {};
    return ::fstat(descriptor, &opened) == 0 && ::lstat(QFile::encodeName(m_file.fileName()).constData(), &named) == 0
        && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
#endif
}

bool TemporaryFile::RenameOverTarget(QString *error)
{
#ifdef Q_OS_WIN
    m_file.close(); // Windows renames no open file
#endif
    // Renamed while still locked, so that no concurrent save takes it for abandoned.
    std::error_code renameError;
    std::filesystem::rename(QFile::encodeName(m_file.fileName()).toStdString(),
                            QFile::encodeName(m_target).toStdString(), renameError);
    if (renameError) {
        *error = QString::fromStdString(renameError.message());
        return false;
    }
    m_renamed = true;
    m_file.close();
    return true;
}

void TemporaryFile::RemoveAbandoned(const QString &target)
{
    const QFileInfo info(target);
    const QDir folder = info.absoluteDir();
    const QString targetName = info.fileName();
    const QStringList candidates =
        folder.entryList({QLatin1String("*") + kSuffix}, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QString &name : candidates) {
        if (IsTemporaryNameOf(targetName, name))
            RemoveIfAbandoned(folder.filePath(name));
    }
}
