#pragma once

#include <QChar>
#include <QLatin1StringView>
#include <QString>

class RegistryManager;

// Typed reading and writing of the settings in the settings table. A value that is missing,
// or holds text the program never writes, reads as the setting's fallback.
namespace Settings {

bool ReadFlag(const RegistryManager &registry, QLatin1StringView name);
bool WriteFlag(RegistryManager &registry, QLatin1StringView name, bool on);

// Column widths 10 to 100, expiry days 0 to 100.
int ReadNumber(const RegistryManager &registry, QLatin1StringView name);
// A value outside the setting's bounds is stored as the nearer bound.
bool WriteNumber(RegistryManager &registry, QLatin1StringView name, int value);

// The last character of the stored text: "A" to "Z" or "a" to "z".
QChar ReadHotkey(const RegistryManager &registry, QLatin1StringView name);
// Refuses (false, nothing written) a character IsHotkeyCharacter rejects.
bool WriteHotkey(RegistryManager &registry, QLatin1StringView name, QChar key);

// The folder the installer recorded; the running program's folder when there is none.
QString ReadInstallationDirectory(const RegistryManager &registry);

}
