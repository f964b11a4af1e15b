#pragma once

#include <QString>

#include <chrono>
#include <optional>

// An advisory lock on the datafile itself, held by every program of ours for the whole of a
// read-modify-write, so that two writers take turns instead of losing each other's changes.
// A save renames a new file into place: the lock is only taken on the file the path still
// names afterwards. Released when the object goes.
class FileLock
{
public:
    static constexpr std::chrono::milliseconds kDefaultWait{5000};

    // Waits up to `wait` while another program holds the lock. nullopt when the file is
    // missing, not a regular file, or still locked; `error` says which.
    static std::optional<FileLock> Acquire(const QString &path, QString *error,
                                           std::chrono::milliseconds wait = kDefaultWait);

    FileLock(FileLock &&other) noexcept;
    FileLock &operator=(FileLock &&other) noexcept;
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;
    ~FileLock();

    static QString BusyText();

private:
    explicit FileLock(int descriptor) : m_descriptor(descriptor) {}

    int m_descriptor = -1;
};
