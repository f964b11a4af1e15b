/*
 * Tests that SessionLockSignals emits Locked when the screen saver activates on the session bus,
 * and when logind announces sleep or locks this session on the system bus. One private bus stands
 * in for both buses. A connection named "logind" owns org.freedesktop.login1, and each test opens
 * connections named "desktop" and "intruder" to send signals. Each test sends a Marker signal
 * after the signals it checks; the bus delivers in order, so once the marker arrives, Locked can
 * be counted. initTestCase must set the bus address variables before anything first uses
 * sessionBus or systemBus.
 */
#include "PrivateBus.h"

#include "platform/SessionLockSignals.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Upper bound on each wait for a marker; a passing test returns as soon as the marker arrives.
constexpr int kDeliveryTimeoutMs = 10000;

const QString kLogin = QStringLiteral("org.freedesktop.login1");
// XDG_SESSION_ID "3": logind writes the leading digit as "_33".
const QString kOwnSession = QStringLiteral("/org/freedesktop/login1/session/_33");
// A session path that differs from kOwnSession, so a Lock sent on it must not count.
const QString kOtherSession = QStringLiteral("/org/freedesktop/login1/session/_34");

// The empty default suits members without arguments, such as Lock.
QDBusMessage Signal(const QString &path, const QString &interface, const QString &name, const QVariantList &arguments = {})
{
    QDBusMessage message = QDBusMessage::createSignal(path, interface, name);
    message.setArguments(arguments);
    return message;
}

// Returns once the bus has handled everything sent on `connection` so far.
void RoundTrip(const QDBusConnection &connection)
{
    // A blocking call whose reply can only come back after the bus has read every message queued
    // before it on this connection.
    connection.interface()->registeredServiceNames();
}

const QString kMarkerInterface = QStringLiteral("org.sekrova.Test");

}

// Tells when a marker signal, sent after the signals a test checks, arrives on one connection.
// Delivered in order, it shows that everything before it has been handled.
class Marker : public QObject
{
    Q_OBJECT

public:
    // Listens to markers from any sender, but only on this path. The session and system markers
    // use different paths, so on the shared bus each wakes only its own spy.
    Marker(QDBusConnection connection, const QString &path) : m_path(path)
    {
        connection.connect(QString(), path, kMarkerInterface, QStringLiteral("Marker"), this, SLOT(Arrive()));
    }

    // Builds a new marker message on this path each time; any connection may send it.
    QDBusMessage Message() const { return QDBusMessage::createSignal(m_path, kMarkerInterface, QStringLiteral("Marker")); }

Q_SIGNALS:
    void Arrived();

private Q_SLOTS:
    void Arrive() { Q_EMIT Arrived(); }

private:
    QString m_path;
};

// The desktop's announcements on a private bus that stands for both the session and the system
// bus: the screen savers from anyone, logind's only from the owner of its name.
class TestSessionLockSignals : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void screenSaverActivationLocks_data();
    void screenSaverActivationLocks();
    void logindSleepAndOwnSessionLock_data();
    void logindSleepAndOwnSessionLock();

private:
    std::unique_ptr<PrivateBus> m_bus;
    std::unique_ptr<SessionLockSignals> m_signals;
    // Counts Locked across the whole run; each test clears it before sending.
    std::unique_ptr<QSignalSpy> m_locked;
    std::unique_ptr<Marker> m_sessionMarker;
    std::unique_ptr<Marker> m_systemMarker;
};

void TestSessionLockSignals::initTestCase()
{
    m_bus = std::make_unique<PrivateBus>();
    // An empty address means the bus did not start, and Error tells why.
    QVERIFY2(!m_bus->Address().isEmpty(), qPrintable(m_bus->Error()));
    // Read once, by the first use of each bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus->Address().toLocal8Bit());
    // The same address as the session bus, so system-bus listeners see what the tests send.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_bus->Address().toLocal8Bit());
    // kOwnSession is written for this id.
    qputenv("XDG_SESSION_ID", "3");

    QDBusConnection logind = QDBusConnection::connectToBus(m_bus->Address(), QStringLiteral("logind"));
    // Taken before the signals object exists, so the logind name has an owner from the start.
    QVERIFY(logind.registerService(kLogin));

    m_signals = CreateSystemSessionLockSignals();
    m_locked = std::make_unique<QSignalSpy>(m_signals.get(), &SessionLockSignals::Locked);
    m_sessionMarker = std::make_unique<Marker>(QDBusConnection::sessionBus(), QStringLiteral("/session"));
    m_systemMarker = std::make_unique<Marker>(QDBusConnection::systemBus(), QStringLiteral("/system"));
    // The round trips make sure the match rules of the signals object and the markers are on the
    // bus before any test sends.
    RoundTrip(QDBusConnection::sessionBus());
    RoundTrip(QDBusConnection::systemBus());
}

void TestSessionLockSignals::cleanupTestCase()
{
    // The markers and the spy go before the object they watch; then the named connections opened
    // here and by the tests are closed.
    m_sessionMarker.reset();
    m_systemMarker.reset();
    m_locked.reset();
    m_signals.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("logind"));
    QDBusConnection::disconnectFromBus(QStringLiteral("desktop"));
    QDBusConnection::disconnectFromBus(QStringLiteral("intruder"));
}

void TestSessionLockSignals::screenSaverActivationLocks_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("interface");
    const QString freedesktop = QStringLiteral("org.freedesktop.ScreenSaver");
    QTest::newRow("freedesktop") << "/org/freedesktop/ScreenSaver" << freedesktop;
    // The freedesktop interface on a different object path.
    QTest::newRow("KDE's path") << "/ScreenSaver" << freedesktop;
    QTest::newRow("GNOME") << "/org/gnome/ScreenSaver" << "org.gnome.ScreenSaver";
}

void TestSessionLockSignals::screenSaverActivationLocks()
{
    QFETCH(QString, path);
    QFETCH(QString, interface);
    QDBusConnection desktop = QDBusConnection::connectToBus(m_bus->Address(), QStringLiteral("desktop"));
    // The spy lives across rows, so counts from earlier rows are dropped here.
    m_locked->clear();

    QSignalSpy marked(m_sessionMarker.get(), &Marker::Arrived);

    // The screen saver ending locks nothing.
    QVERIFY(desktop.send(Signal(path, interface, QStringLiteral("ActiveChanged"), {false})));
    QVERIFY(desktop.send(Signal(path, interface, QStringLiteral("ActiveChanged"), {true})));
    // Sent last on the same connection, so it arrives after both ActiveChanged signals.
    QVERIFY(desktop.send(m_sessionMarker->Message()));

    QVERIFY(marked.wait(kDeliveryTimeoutMs));
    // A count of 1 shows that the false added nothing and the true added exactly one.
    QCOMPARE(m_locked->count(), 1);
}

void TestSessionLockSignals::logindSleepAndOwnSessionLock_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("interface");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariantList>("arguments");
    QTest::addColumn<bool>("locks");
    const QString manager = QStringLiteral("org.freedesktop.login1.Manager");
    const QString session = QStringLiteral("org.freedesktop.login1.Session");
    const QString login = QStringLiteral("/org/freedesktop/login1");
    QTest::newRow("going to sleep") << login << manager << "PrepareForSleep" << QVariantList{true} << true;
    // Waking up sends PrepareForSleep with false, which locks nothing.
    QTest::newRow("waking up") << login << manager << "PrepareForSleep" << QVariantList{false} << false;
    QTest::newRow("own session locked") << kOwnSession << session << "Lock" << QVariantList() << true;
    QTest::newRow("another session locked") << kOtherSession << session << "Lock" << QVariantList() << false;
}

void TestSessionLockSignals::logindSleepAndOwnSessionLock()
{
    QFETCH(QString, path);
    QFETCH(QString, interface);
    QFETCH(QString, name);
    QFETCH(QVariantList, arguments);
    QFETCH(bool, locks);
    // Uses the same name as initTestCase, so this is the existing connection that owns
    // org.freedesktop.login1, not a new one.
    QDBusConnection logind = QDBusConnection::connectToBus(m_bus->Address(), QStringLiteral("logind"));
    // A separate connection that does not own the logind name.
    QDBusConnection intruder = QDBusConnection::connectToBus(m_bus->Address(), QStringLiteral("intruder"));
    m_locked->clear();

    QSignalSpy marked(m_systemMarker.get(), &Marker::Arrived);

    // Only logind speaks for logind.
    QVERIFY(intruder.send(Signal(path, interface, name, arguments)));
    // The intruder's signal reaches the bus before logind's. Any lock it wrongly caused is
    // therefore counted by the time the marker arrives.
    RoundTrip(intruder);
    QVERIFY(logind.send(Signal(path, interface, name, arguments)));
    // Sent on logind's connection, so it follows logind's signal in order.
    QVERIFY(logind.send(m_systemMarker->Message()));

    QVERIFY(marked.wait(kDeliveryTimeoutMs));
    // Logind's copy adds at most one; a count of 2 would mean the intruder's copy was also taken.
    QCOMPARE(m_locked->count(), locks ? 1 : 0);
}

QTEST_GUILESS_MAIN(TestSessionLockSignals)
#include "tst_SessionLockSignals.moc"
