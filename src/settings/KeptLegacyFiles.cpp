#include "settings/KeptLegacyFiles.h"

#include "settings/RegistryManager.h"
#include "settings/SettingsTable.h"

#include <QFileInfo>
#include <QStringList>

namespace {

// Enough for anyone's datafiles; a damaged or hostile value cannot grow without bounds.
constexpr qsizetype kMaximumPaths = 200;
const QChar kSeparator = QLatin1Char('\n');

QStringList Read(const RegistryManager &registry)
{
    const QString stored = registry.ReadSetting(SettingName::KeepLegacyFilesEntry);
    if (stored == RegistryManager::NotPresentMarker)
        return {};
    return stored.split(kSeparator, Qt::SkipEmptyParts);
}

QString FullPath(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

}

namespace KeptLegacyFiles {

bool Contains(const RegistryManager &registry, const QString &path)
{
    return Read(registry).contains(FullPath(path));
}

bool Add(RegistryManager &registry, const QString &path)
{
    const QString full = FullPath(path);
    // A name with a line break cannot be kept apart from the others: it is asked for again.
    if (full.contains(kSeparator))
        return true;
    QStringList paths = Read(registry);
    if (paths.contains(full))
        return true;
    paths.append(full);
    if (paths.size() > kMaximumPaths)
        paths.remove(0, paths.size() - kMaximumPaths);
    return registry.WriteSetting(SettingName::KeepLegacyFilesEntry, paths.join(kSeparator));
}

}
