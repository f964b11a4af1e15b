#include "store/FileLock.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr std::chrono::milliseconds kPollInterval{20};

void SetError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QString SystemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

#ifdef Q_OS_WIN

int OpenForLock(const QByteArray &path)
{
    return ::_open(path.constData(), _O_RDONLY | _O_BINARY);
}

bool TryLock(int descriptor)
{
    OVERLAPPED whole{};
    auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor));
    return ::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole);
}

bool IsRegularFile(int descriptor)
{
    return ::GetFileType(reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor))) == FILE_TYPE_DISK;
}

// An open file cannot be replaced on this platform: the path always names the locked file.
bool PathStillNames(const QByteArray &, int)
{
    return true;
}

void CloseDescriptor(int descriptor)
{
    ::_close(descriptor);
}

#else

int OpenForLock(const QByteArray &path)
{
    // Non-blocking, so that a FIFO in the datafile's place cannot hang the open.
    return ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

bool TryLock(int descriptor)
{
    return ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
}

bool IsRegularFile(int descriptor)
{
    struct stat status{};
    return ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

bool PathStillNames(const QByteArray &path, int descriptor)
{
    struct stat locked{};
    struct stat named{};
    return ::fstat(descriptor, &locked) == 0 && ::stat(path.constData(), &named) == 0
           && locked.st_dev == named.st_dev && locked.st_ino == named.st_ino;
}

void CloseDescriptor(int descriptor)
{
    ::close(descriptor); // releases the lock
}

#endif

}

std::optional<FileLock> FileLock::Acquire(const QString &path, QString *error, std::chrono::milliseconds wait)
{
    const QByteArray encoded = QFile::encodeName(path);
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        const int descriptor = OpenForLock(encoded);
        if (descriptor < 0) {
            SetError(error, SystemError());
            return std::nullopt;
        }
        FileLock lock(descriptor);
        if (!IsRegularFile(descriptor)) {
            SetError(error, QStringLiteral("This is not a regular file."));
            return std::nullopt;
        }
        if (TryLock(descriptor)) {
            if (PathStillNames(encoded, descriptor))
                return lock;
            continue; // another program saved meanwhile: lock what the path names now
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            SetError(error, BusyText());
            return std::nullopt;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
}

FileLock::FileLock(FileLock &&other) noexcept
    : m_descriptor(std::exchange(other.m_descriptor, -1))
{
}

FileLock &FileLock::operator=(FileLock &&other) noexcept
{
    if (this != &other) {
        if (m_descriptor >= 0)
            CloseDescriptor(m_descriptor);
        m_descriptor = std::exchange(other.m_descriptor, -1);
    }
    return *this;
}

FileLock::~FileLock()
{
    if (m_descriptor >= 0)
        CloseDescriptor(m_descriptor);
}

QString FileLock::BusyText()
{
    return QStringLiteral("Another program is writing the datafile; it stays as it is. Please try again.");
}
