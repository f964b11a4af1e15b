/*
 * Two start-up passes over the settings table: one replaces missing or malformed values with their
 * fallbacks, the other seeds a new installation. Both keep writing after a failed write and report
 * the failure only in the result.
 */
#include "settings/StartUpSettings.h"

#include "settings/RegistryManager.h"
#include "settings/SettingsTable.h"

namespace Settings {

bool RepairSettingsAtStartUp(RegistryManager &registry)
{
    bool allWritten = true;
    for (const SettingInfo &setting : SettingsTable()) {
        // The write stands left of &&, so an earlier failure never skips it.
        if (setting.repairedAtStartUp && !IsWellFormed(setting, registry.ReadSetting(setting.name)))
            allWritten = registry.WriteSetting(setting.name, setting.fallback) && allWritten;
    }
    return allWritten;
}

bool WriteFirstRunSettings(RegistryManager &registry, const QString &datafilePath)
{
    bool allWritten = registry.WriteSetting(SettingName::StorageFileEntry, datafilePath);
    for (const SettingInfo &setting : SettingsTable()) {
        if (!setting.firstRunText.isEmpty())
            allWritten = registry.WriteSetting(setting.name, setting.firstRunText) && allWritten;
    }
    return allWritten;
}

}
