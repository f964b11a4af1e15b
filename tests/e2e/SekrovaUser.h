#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// One user of Sekrova with a fresh home (settings, runtime folder, default datafile), the
// window program started there, and the command-line tool run as that user.
class SekrovaUser
{
public:
    struct CliResult
    {
        int status = -1;
        QByteArray out;
        QByteArray err;
    };

    SekrovaUser();
    // Kills the window program when it still runs.
    ~SekrovaUser();
    SekrovaUser(const SekrovaUser &) = delete;
    SekrovaUser &operator=(const SekrovaUser &) = delete;

    bool IsValid() const { return m_home.isValid(); }
    QString HomeFile(const QString &name) const { return m_home.filePath(name); }

    // Settings as the program keeps them: one group per setting with the key Value.
    void WriteSetting(const QString &name, const QString &value);
    QString ReadSetting(const QString &name) const;

    // A new datafile holding the entries ({"description", "username", "password"} objects),
    // made with the command-line tool. False, with its complaint in `error`, when that fails.
    bool CreateDatafile(const QString &path, const QString &password, const QJsonArray &entries, QString *error);
    CliResult RunCli(const QStringList &arguments, const QByteArray &input) const;

    // The session bus the window program is started with; none unless set.
    void SetSessionBus(const QString &address) { m_sessionBus = address; }
    // The window program, with its output thrown away.
    bool Start(const QStringList &arguments = {});
    qint64 Pid() const { return m_program.processId(); }
    QProcess &Program() { return m_program; }
    void Kill();

private:
    QString SettingsPath() const;
    QProcessEnvironment Environment() const;

    QTemporaryDir m_home;
    QString m_sessionBus;
    QProcess m_program;
};
