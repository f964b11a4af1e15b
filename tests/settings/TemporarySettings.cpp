/*
 * Redirects the QSettings user and system paths, for both native and INI format, into subfolders
 * of the temporary folder. It also writes raw content into the program's settings file there.
 */
#include "TemporarySettings.h"

#include "settings/RegistryManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

TemporarySettings::TemporarySettings()
{
    const QString user = m_folder.filePath(QStringLiteral("user"));
    const QString system = m_folder.filePath(QStringLiteral("system"));
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, user);
        QSettings::setPath(format, QSettings::SystemScope, system);
    }
}

QString TemporarySettings::ProgramSettingsFile() const
{
    // Built with the program's maker and product under the redirected user scope, so fileName
    // gives the path inside the temporary folder without creating the file.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, RegistryManager::ProgramMaker,
                     RegistryManager::ProgramProduct)
        .fileName();
}

bool TemporarySettings::PlantFile(const QByteArray &content) const
{
    const QString path = ProgramSettingsFile();
    QFile file(path);
    // Creates the parent folder first; opening WriteOnly truncates any old file. Returns false if
    // the folder, the open or a full write fails.
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly)
        && file.write(content) == content.size();
}
