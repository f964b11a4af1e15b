#pragma once

#include <QString>

class RegistryManager;

// The datafiles for which the user declined the strong protection, so that opening them
// does not ask again. Kept by full path in KeepLegacyFilesEntry.
namespace KeptLegacyFiles {

bool Contains(const RegistryManager &registry, const QString &path);
// False when the settings could not be stored; the oldest paths go beyond a few hundred.
bool Add(RegistryManager &registry, const QString &path);

}
