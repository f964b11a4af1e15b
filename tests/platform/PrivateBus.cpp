/*
 * Writes a session-bus configuration into the object's temporary folder, starts dbus-daemon on it
 * in the foreground and reads back the address it listens on. A failure at any step ends the
 * constructor early with the reason in m_error and m_address left empty. The destructor kills the
 * daemon if it is still running.
 */
#include "PrivateBus.h"

#include <QFile>
#include <QStringList>

namespace {

// Bounds both the start of the process and each wait for its address line.
constexpr int kStartTimeoutMs = 10000;

const QByteArray kConfiguration = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=@FOLDER@</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

}

PrivateBus::PrivateBus()
{
    const QString configuration = m_folder.filePath(QStringLiteral("bus.conf"));
    // @FOLDER@ becomes the temporary folder's path in the file system's encoding, so the listening
    // socket is created inside that folder.
    const QByteArray text = QByteArray(kConfiguration).replace("@FOLDER@", QFile::encodeName(m_folder.path()));
    QFile file(configuration);
    // An invalid folder, a file that cannot be opened or a short write all end here.
    if (!m_folder.isValid() || !file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
        m_error = QStringLiteral("cannot write ") + configuration;
        return;
    }
    file.close();
    m_daemon.setProcessChannelMode(QProcess::SeparateChannels);
    // --nofork keeps the daemon as the child process that kill() reaches, and --print-address=1
    // sends the address to standard output.
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--config-file=") + configuration, QStringLiteral("--nofork"),
                    QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted(kStartTimeoutMs)) {
        m_error = QStringLiteral("dbus-daemon does not start: ") + m_daemon.errorString();
        return;
    }
    // The daemon prints its address on a line of its own once it listens.
    while (!m_daemon.canReadLine()) {
        // Each wait may deliver only part of a line; the loop goes on until a whole line is
        // buffered, and a timeout reports whatever the daemon wrote to standard error.
        if (!m_daemon.waitForReadyRead(kStartTimeoutMs)) {
            m_error = QStringLiteral("dbus-daemon told no address: ") + QString::fromLocal8Bit(m_daemon.readAllStandardError());
            return;
        }
    }
    // trimmed drops the line break that ends the printed address.
    m_address = QString::fromLocal8Bit(m_daemon.readLine()).trimmed();
}

PrivateBus::~PrivateBus()
{
    if (m_daemon.state() != QProcess::NotRunning) {
        // Waiting after the kill reaps the process before the temporary folder is removed with the
        // members.
        m_daemon.kill();
        m_daemon.waitForFinished();
    }
}
