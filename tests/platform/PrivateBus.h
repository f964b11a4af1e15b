#pragma once

#include <QProcess>
#include <QString>

// A D-Bus daemon of the test's own, with the session bus configuration (anyone may own any
// name). Ended by its process id with the object.
class PrivateBus
{
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;

    // Empty when the daemon did not start; `Error()` then says why.
    QString Address() const { return m_address; }
    QString Error() const { return m_error; }

private:
    QProcess m_daemon;
    QString m_address;
    QString m_error;
};
