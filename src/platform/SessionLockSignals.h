#pragma once

#include <QObject>

#include <memory>

// The desktop telling that the user's session locked or that the machine is about to sleep.
// This class itself never emits: it stands for a desktop that tells nothing, and tests emit
// Locked on it.
class SessionLockSignals : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    // Emitted from the event loop.
    void Locked();
};

// The desktop's announcements: D-Bus on Linux. Without a bus there are none, and no error.
std::unique_ptr<SessionLockSignals> CreateSystemSessionLockSignals();
