/*
 * Takes an exclusive advisory lock on the datafile and retries every 20 ms until a deadline while
 * another process holds it. Acquire opens the path read-only and refuses anything but a regular
 * file. It then locks the descriptor and checks that the path still names the locked file,
 * reopening when a rename has replaced it. The platform helpers hide the difference between
 * LockFileEx on Windows and flock elsewhere. FileLock owns the descriptor, and closing it on
 * destruction or move-assignment releases the lock.
 */
#include "store/FileLock.h"

#include "store/SafeFile.h"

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

enum class Attempt { Locked, Busy };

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

int OpenForLock(const QString &path)
{
    return ::_wopen(reinterpret_cast<const wchar_t *>(path.utf16()), _O_RDONLY | _O_BINARY);
}

Attempt TryLock(int descriptor)
{
    // Zeroed, so the locked range starts at offset 0; MAXDWORD for both halves of the length
    // covers the whole file however it grows.
    OVERLAPPED whole{};
    auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor));
    if (::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole))
        return Attempt::Locked;
    // Only a lock held by someone else is worth waiting for; any other failure counts as locked,
    // as on the other platforms.
    return ::GetLastError() == ERROR_LOCK_VIOLATION ? Attempt::Busy : Attempt::Locked;
}

bool IsRegularFile(int descriptor)
{
    return ::GetFileType(reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor))) == FILE_TYPE_DISK;
}

// An open file cannot be replaced on this platform: the path always names the locked file.
bool PathStillNames(const QString &, int)
{
    return true;
}

void CloseDescriptor(int descriptor)
{
    ::_close(descriptor);
}

#else

int OpenForLock(const QString &path)
{
    // Non-blocking, so that a FIFO in the datafile's place cannot hang the open.
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

// A file system without locks (some network and user-space ones) counts as locked: the
// check for another program's change before every write still holds there.
Attempt TryLock(int descriptor)
{
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0)
        return Attempt::Locked;
    // EINTR means a signal cut the call short, so it is retried like a held lock after the next
    // poll.
    return errno == EWOULDBLOCK || errno == EINTR ? Attempt::Busy : Attempt::Locked;
}

bool IsRegularFile(int descriptor)
{
    struct stat status{};
    return ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

bool PathStillNames(const QString &path, int descriptor)
{
    struct stat locked{};
    struct stat named{};
    // Compares the device and inode of the open file with what the path names now; they differ
    // once another program has renamed a new file into place.
    return ::fstat(descriptor, &locked) == 0 && ::stat(QFile::encodeName(path).constData(), &named) == 0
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
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        const int descriptor = OpenForLock(path);
        if (descriptor < 0) {
            SetError(error, SystemError());
            return std::nullopt;
        }
        // Owned before the checks below, so every return and every continue closes the descriptor,
        // and with it any lock just taken.
        FileLock lock(descriptor);
        if (!IsRegularFile(descriptor)) {
            SetError(error, SafeFile::kNotAFile);
            return std::nullopt;
        }
        if (TryLock(descriptor) == Attempt::Locked) {
            if (PathStillNames(path, descriptor))
                return lock;
            continue; // another program saved meanwhile: lock what the path names now
        }
        // The deadline is checked only after a busy attempt, so the first try happens even with a
        // zero wait.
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
