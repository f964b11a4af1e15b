#pragma once

#include <QString>
#include <QTemporaryDir>

// Points every QSettings of this process, user and system scope, at a fresh empty folder, so a
// test never reads or changes the real user's settings. Create one per test function; after
// it is gone the settings point at a folder that no longer exists.
class TemporarySettings
{
public:
    TemporarySettings();

    bool IsValid() const { return m_folder.isValid(); }
    QString Folder() const { return m_folder.path(); }
    // The file that holds the program's own settings (it need not exist yet).
    QString ProgramSettingsFile() const;

    // Replaces the program's settings file with `content`, as if written by hand or by an
    // older program. Call it before anything reads the settings.
    bool PlantFile(const QByteArray &content) const;

private:
    QTemporaryDir m_folder;
};
