/*
 * Runs the app and its command-line tool as a user with a temporary home of its own. The
 * constructor prepares `.config` and a private runtime directory, and `Environment` points HOME,
 * the XDG directories, the xcb platform and an optional session bus into that home, so every
 * process started here shares it. Settings are read and written straight in the INI file the app
 * uses. `CreateDatafile` calls the tool twice, create then import, with the password on standard
 * input.
 */
#include "SekrovaUser.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

namespace {

constexpr int kCliTimeoutMs = 30000;

}

SekrovaUser::SekrovaUser()
{
    if (m_home.isValid()) {
        QDir(m_home.path()).mkpath(QStringLiteral(".config"));
        QDir(m_home.path()).mkpath(QStringLiteral("runtime"));
        // XDG_RUNTIME_DIR must be accessible to its owner only, so the directory gets owner read,
        // write and execute and nothing more.
        QFile::setPermissions(HomeFile(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

SekrovaUser::~SekrovaUser()
{
    Kill();
}

QString SekrovaUser::SettingsPath() const
{
    return HomeFile(QStringLiteral(".config/Tolvane Software/Sekrova.conf"));
}

QProcessEnvironment SekrovaUser::Environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), HomeFile(QStringLiteral(".config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), HomeFile(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // A desktop session's bus could offer its own notification area in place of the one the test
    // started; the tray icon must go to the X11 one. A test's own bus offers none.
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    // With no bus of its own the variable stays removed, so the app sees no session bus at all.
    if (!m_sessionBus.isEmpty())
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_sessionBus);
    return environment;
}

void SekrovaUser::WriteSetting(const QString &name, const QString &value)
{
    QSettings settings(SettingsPath(), QSettings::IniFormat);
    // Each setting lives under a `Value` key in a group of its name, e.g. "Lock" becomes
    // `Lock/Value`.
    settings.setValue(name + QStringLiteral("/Value"), value);
}

QString SekrovaUser::ReadSetting(const QString &name) const
{
    const QSettings settings(SettingsPath(), QSettings::IniFormat);
    return settings.value(name + QStringLiteral("/Value")).toString();
}

SekrovaUser::CliResult SekrovaUser::RunCli(const QStringList &arguments, const QByteArray &input) const
{
    QProcess cli;
    cli.setProcessEnvironment(Environment());
    cli.start(QStringLiteral(SEKROVA_CLI_PATH), arguments);
    CliResult result;
    if (!cli.waitForStarted())
        return result;
    // Closing the write channel gives the tool end of file, so it stops waiting for more input.
    cli.write(input);
    cli.closeWriteChannel();
    // On a failed start or a timeout the result is returned as constructed, and a hung tool is
    // killed first.
    if (!cli.waitForFinished(kCliTimeoutMs)) {
        cli.kill();
        cli.waitForFinished();
        return result;
    }
    // A crash maps to -1, so it never reads as status 0, the success value.
    result.status = cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
    result.out = cli.readAllStandardOutput();
    result.err = cli.readAllStandardError();
    return result;
}

bool SekrovaUser::CreateDatafile(const QString &path, const QString &password, const QJsonArray &entries,
                                 QString *error)
{
    const QByteArray passwordLine = password.toUtf8() + '\n';
    CliResult result = RunCli({QStringLiteral("create"), QStringLiteral("--password-stdin"), path}, passwordLine);
    if (result.status == 0) {
        // The entries go to a file in the temporary home, and it is removed after the import
        // whatever the import returns.
        const QString json = HomeFile(QStringLiteral("entries.json"));
        QFile file(json);
        if (!file.open(QIODevice::WriteOnly)
            || file.write(QJsonDocument(QJsonObject{{QStringLiteral("entries"), entries}}).toJson()) < 0) {
            *error = QStringLiteral("cannot write ") + json;
            return false;
        }
        file.close();
        result = RunCli({QStringLiteral("import"), QStringLiteral("--password-stdin"), path, json}, passwordLine);
        QFile::remove(json);
    }
    // The error text is the standard error of whichever run failed.
    if (result.status != 0)
        *error = QString::fromLocal8Bit(result.err);
    return result.status == 0;
}

bool SekrovaUser::Start(const QStringList &arguments)
{
    m_program.setProcessEnvironment(Environment());
    m_program.setStandardOutputFile(QProcess::nullDevice());
    m_program.setStandardErrorFile(QProcess::nullDevice());
    m_program.start(QStringLiteral(SEKROVA_PATH), arguments);
    return m_program.waitForStarted();
}

void SekrovaUser::Kill()
{
    if (m_program.state() != QProcess::NotRunning) {
        m_program.kill();
        m_program.waitForFinished();
    }
}
