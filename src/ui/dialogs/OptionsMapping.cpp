/*
 * Copies options between the settings and OptionValues through tables, each row pairing a setting
 * name with a pointer to the OptionValues member it fills. FromSettings reads every table plus the
 * autostart flag and both hotkeys. Each writer walks one table, tries every row, and answers false
 * if any write failed. The flags are kept in two tables so that the display flags and the other
 * flags can be written at different points.
 */
#include "ui/dialogs/OptionsMapping.h"

#include "platform/HotkeyKeys.h"
#include "settings/SettingsTable.h"
#include "settings/TypedSettings.h"

#include <span>

namespace OptionsMapping {

namespace {

// One table row holds a setting name and the bool member of OptionValues it maps to. NumberOption
// does the same for int members.
struct FlagOption
{
    QLatin1StringView setting;
    bool OptionValues::*value;
};

struct NumberOption
{
    QLatin1StringView setting;
    int OptionValues::*value;
};

constexpr FlagOption kDisplayFlags[] = {
    {SettingName::ShowUserNameEntry, &OptionValues::showUserName},
    {SettingName::ShowPasswordEntry, &OptionValues::showPassword},
};

constexpr FlagOption kBehaviourFlags[] = {
    {SettingName::LaunchMinimizedEntry, &OptionValues::launchMinimized},
    {SettingName::PromptForPasswordEntry, &OptionValues::promptForPassword},
    {SettingName::MakeBackUpFilesEntry, &OptionValues::makeBackUp},
    {SettingName::DescriptionWidthFixedEntry, &OptionValues::descriptionWidthFixed},
    {SettingName::UserNameWidthFixedEntry, &OptionValues::userNameWidthFixed},
    {SettingName::PasswordWidthFixedEntry, &OptionValues::passwordWidthFixed},
    {SettingName::LockOnScreenLockEntry, &OptionValues::lockOnScreenLock},
};

constexpr NumberOption kNumbers[] = {
    {SettingName::DescColumnWidthEntry, &OptionValues::descriptionWidth},
    {SettingName::UserNameColumnWidthEntry, &OptionValues::userNameWidth},
    {SettingName::PasswordColumnWidthEntry, &OptionValues::passwordWidth},
    {SettingName::ExpiryDatePeriodEntry, &OptionValues::expiryDays},
    {SettingName::ClipboardClearSecondsEntry, &OptionValues::clipboardSeconds},
    {SettingName::LockAfterIdleMinutesEntry, &OptionValues::idleMinutes},
};

void ReadFlags(const RegistryManager &settings, std::span<const FlagOption> flags, OptionValues *values)
{
    for (const FlagOption &flag : flags)
        values->*flag.value = Settings::ReadFlag(settings, flag.setting);
}

bool WriteFlags(RegistryManager &settings, std::span<const FlagOption> flags, const OptionValues &values)
{
    bool allWritten = true;
    for (const FlagOption &flag : flags)
        allWritten = Settings::WriteFlag(settings, flag.setting, values.*flag.value) && allWritten;
    return allWritten;
}

QString HotkeyEditText(const RegistryManager &settings, QLatin1StringView setting)
{
    // Turns the stored key character into the text the hotkey edit shows.
    return HotkeyKeys::EditText(Settings::ReadHotkey(settings, setting).unicode());
}

}

OptionValues FromSettings(const RegistryManager &settings)
{
    OptionValues values;
    ReadFlags(settings, kDisplayFlags, &values);
    // LaunchAtStartUpEntry is read here, but it is written together with the autostart entry, not
    // by either flag writer.
    values.launchAtStartUp = Settings::ReadFlag(settings, SettingName::LaunchAtStartUpEntry);
    ReadFlags(settings, kBehaviourFlags, &values);
    values.restoreKeyText = HotkeyEditText(settings, SettingName::RestoreKeyEntry);
    values.minimizeKeyText = HotkeyEditText(settings, SettingName::MinimizeKeyEntry);
    // WriteNumbers walks the same table, so a row added to kNumbers is both read and written.
    for (const NumberOption &number : kNumbers)
        values.*number.value = Settings::ReadNumber(settings, number.setting);
    return values;
}

bool WriteDisplayFlags(RegistryManager &settings, const OptionValues &values)
{
    return WriteFlags(settings, kDisplayFlags, values);
}

bool WriteBehaviourFlags(RegistryManager &settings, const OptionValues &values)
{
    return WriteFlags(settings, kBehaviourFlags, values);
}

bool WriteNumbers(RegistryManager &settings, const OptionValues &values)
{
    bool allWritten = true;
    for (const NumberOption &number : kNumbers)
        allWritten = Settings::WriteNumber(settings, number.setting, values.*number.value) && allWritten;
    return allWritten;
}

}
