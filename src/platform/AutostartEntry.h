#pragma once

#include <QString>

// The desktop entry that has the desktop launch the program when the user logs in
// (an XDG autostart file named "Sekrova.desktop").
class AutostartEntry
{
public:
    // The user's autostart folder ($XDG_CONFIG_HOME/autostart, else ~/.config/autostart)
    // and the running program.
    AutostartEntry();
    // Tests choose the folder and the program the entry launches.
    AutostartEntry(const QString &folder, const QString &program);

    QString FilePath() const;
    bool Exists() const;
    // Writes the entry, replacing one that exists; false when it could not be written.
    bool Create() const;
    // False only when an existing entry could not be removed.
    bool Remove() const;

private:
    QString m_folder;
    QString m_program;
};

// The program as one argument of a desktop entry's Exec key: quoted, with the characters that
// quoting and the key file treat specially escaped, so that any path launches as it stands.
QString DesktopExecArgument(const QString &program);
