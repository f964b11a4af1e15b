#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/resource.h>

namespace {

constexpr int kStartTimeoutMs = 15000;

// The soft core size limit of a running process, as /proc shows it ("unlimited" or bytes).
QString CoreLimitOf(qint64 pid)
{
    QFile limits(QStringLiteral("/proc/%1/limits").arg(pid));
    if (!limits.open(QIODevice::ReadOnly))
        return QString();
    static const QRegularExpression line(QStringLiteral("^Max core file size\\s+(\\S+)"),
                                         QRegularExpression::MultilineOption);
    return line.match(QString::fromLatin1(limits.readAll())).captured(1);
}

}

// A crash of either program, started with core files allowed (`ulimit -c unlimited`), writes no
// core file with the master password in it.
class TestNoCoreDumps : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void crashLeavesNoCoreFile_data();
    void crashLeavesNoCoreFile();
};

void TestNoCoreDumps::crashLeavesNoCoreFile_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("signal");
    // The window waits at the first run's password prompt, the tool for the password on its input.
    QTest::newRow("window, segmentation fault") << SEKROVA_PATH << QStringList() << SIGSEGV;
    QTest::newRow("window, abort") << SEKROVA_PATH << QStringList() << SIGABRT;
    QTest::newRow("command line, segmentation fault")
        << SEKROVA_CLI_PATH << QStringList{QStringLiteral("create"), QStringLiteral("--password-stdin"),
                                           QStringLiteral("new.skx")}
        << SIGSEGV;
}

void TestNoCoreDumps::crashLeavesNoCoreFile()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(int, signal);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("runtime")));
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // No desktop bus to be told of screen locks by: the window starts all the same.
    const QString noBus = QStringLiteral("unix:path=") + home.filePath(QStringLiteral("no-bus"));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), noBus);
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), noBus);
    // In a sanitizer build the crash must reach the system, not the sanitizer's own report.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("handle_segv=0:handle_abort=0"));

    QProcess process;
    process.setProcessEnvironment(environment);
    // A core pattern without a folder writes into the crashing program's working folder.
    process.setWorkingDirectory(home.path());
    process.setChildProcessModifier([] {
        rlimit core{};
        getrlimit(RLIMIT_CORE, &core);
        core.rlim_cur = core.rlim_max;
        setrlimit(RLIMIT_CORE, &core);
    });
    process.start(program, arguments);
    QVERIFY(process.waitForStarted(kStartTimeoutMs));

    // The program lowers its own limit first thing; once it has, it is protected.
    QVERIFY(QTest::qWaitFor([&] { return CoreLimitOf(process.processId()) == QLatin1String("0"); }, kStartTimeoutMs));
    QCOMPARE(::kill(pid_t(process.processId()), signal), 0);
    QVERIFY(process.waitForFinished(kStartTimeoutMs));

    QCOMPARE(process.exitStatus(), QProcess::CrashExit);
    QCOMPARE(QDir(home.path()).entryList({QStringLiteral("core*")}, QDir::Files), QStringList());
}

QTEST_GUILESS_MAIN(TestNoCoreDumps)
#include "tst_NoCoreDumps.moc"
