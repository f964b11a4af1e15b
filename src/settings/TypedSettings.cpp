/*
 * Typed accessors over the registry. Reads go through UsableText, which looks the name up in the
 * settings table and falls back when the stored text is unusable. Writes check the row's kind and
 * keep values within what IsWellFormed accepts.
 */
#include "settings/TypedSettings.h"

#include "settings/RegistryManager.h"
#include "settings/SettingsTable.h"

#include <QCoreApplication>
#include <QtGlobal>

namespace Settings {

namespace {

// The stored text when the program could have written it, else the setting's fallback.
QString UsableText(const RegistryManager &registry, QLatin1StringView name, SettingKind kind)
{
    // The kind check catches a reader used on the wrong row, such as ReadFlag on a Number setting.
    const SettingInfo &setting = FindSetting(name);
    Q_ASSERT(setting.kind == kind);
    const QString text = registry.ReadSetting(name);
    return IsWellFormed(setting, text) ? text : QString(setting.fallback);
}

}

bool ReadFlag(const RegistryManager &registry, QLatin1StringView name)
{
    return UsableText(registry, name, SettingKind::Flag) == FlagText::True;
}

bool WriteFlag(RegistryManager &registry, QLatin1StringView name, bool on)
{
    Q_ASSERT(FindSetting(name).kind == SettingKind::Flag);
    return registry.WriteSetting(name, on ? FlagText::True : FlagText::False);
}

int ReadNumber(const RegistryManager &registry, QLatin1StringView name)
{
    // Only a decimal text within bounds passes IsWellFormed, so toInt needs no further check.
    return UsableText(registry, name, SettingKind::Number).toInt();
}

bool WriteNumber(RegistryManager &registry, QLatin1StringView name, int value)
{
    const SettingInfo &setting = FindSetting(name);
    Q_ASSERT(setting.kind == SettingKind::Number);
    // qBound clamps: with bounds 10 and 100, a value of 150 is stored as "100" and 3 as "10".
    return registry.WriteSetting(name,
                                 QString::number(qBound(setting.minimum, value, setting.maximum)));
}

QChar ReadHotkey(const RegistryManager &registry, QLatin1StringView name)
{
    const QString text = UsableText(registry, name, SettingKind::Hotkey);
    // An empty text yields a null QChar rather than calling back() on nothing.
    return text.isEmpty() ? QChar() : text.back();
}

bool WriteHotkey(RegistryManager &registry, QLatin1StringView name, QChar key)
{
    Q_ASSERT(FindSetting(name).kind == SettingKind::Hotkey);
    // && stops before the write when the key is rejected.
    return IsHotkeyCharacter(key) && registry.WriteSetting(name, QString(key));
}

QString ReadInstallationDirectory(const RegistryManager &registry)
{
    const QString folder = registry.ReadSetting(SettingName::InstallationDirectory);
    // This setting is read directly rather than through the table, so no fallback applies.
    if (folder.isEmpty() || folder == RegistryManager::NotPresentMarker)
        return QCoreApplication::applicationDirPath();
    return folder;
}

}
