#include "platform/SessionLockSignals.h"

#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace {

const QString kLogin = QStringLiteral("org.freedesktop.login1");

// logind's object path of a session: every character but a letter, or a digit after the first
// character, is written as "_" and two hex digits.
QString SessionPath(const QByteArray &sessionId)
{
    QString path = QStringLiteral("/org/freedesktop/login1/session/");
    for (qsizetype i = 0; i < sessionId.size(); ++i) {
        const char c = sessionId.at(i);
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (letter || (digit && i > 0))
            path += QLatin1Char(c);
        else
            path += QLatin1Char('_') + QString::number(static_cast<unsigned char>(c), 16).rightJustified(2, u'0');
    }
    return path;
}

class DBusSessionLockSignals final : public SessionLockSignals
{
    Q_OBJECT

public:
    DBusSessionLockSignals()
    {
        // Any sender and any path: desktops announce the screen saver under different ones, and
        // locking once too often does no harm.
        QDBusConnection session = QDBusConnection::sessionBus();
        for (const QString &interface : {QStringLiteral("org.freedesktop.ScreenSaver"),
                                         QStringLiteral("org.gnome.ScreenSaver")}) {
            session.connect(QString(), QString(), interface, QStringLiteral("ActiveChanged"), this,
                            SLOT(ScreenSaverActiveChanged(bool)));
        }
        QDBusConnection system = QDBusConnection::systemBus();
        system.connect(kLogin, QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
                       QStringLiteral("PrepareForSleep"), this, SLOT(PrepareForSleep(bool)));
        // Outside a known session, any session's lock counts.
        const QByteArray sessionId = qgetenv("XDG_SESSION_ID");
        system.connect(kLogin, sessionId.isEmpty() ? QString() : SessionPath(sessionId),
                       QStringLiteral("org.freedesktop.login1.Session"), QStringLiteral("Lock"), this,
                       SLOT(SessionLock()));
    }

private Q_SLOTS:
    void ScreenSaverActiveChanged(bool active)
    {
        if (active)
            Q_EMIT Locked();
    }

    void PrepareForSleep(bool sleeping)
    {
        if (sleeping)
            Q_EMIT Locked();
    }

    void SessionLock() { Q_EMIT Locked(); }
};

}

std::unique_ptr<SessionLockSignals> CreateSystemSessionLockSignals()
{
    return std::make_unique<DBusSessionLockSignals>();
}

#include "SessionLockSignalsDBus.moc"
