#pragma once

#include <QLatin1StringView>
#include <QAnyStringView>
#include <QStringView>

#include <span>

// The names of all settings. Pass these, never spelled-out names, to the settings store.
namespace SettingName {
inline constexpr QLatin1StringView StorageFileEntry{"StorageFileEntry"};
inline constexpr QLatin1StringView ShowUserNameEntry{"ShowUserNameEntry"};
inline constexpr QLatin1StringView ShowPasswordEntry{"ShowPasswordEntry"};
inline constexpr QLatin1StringView LaunchAtStartUpEntry{"LaunchAtStartUpEntry"};
inline constexpr QLatin1StringView LaunchMinimizedEntry{"LaunchMinimizedEntry"};
inline constexpr QLatin1StringView RestoreKeyEntry{"RestoreKeyEntry"};
inline constexpr QLatin1StringView MinimizeKeyEntry{"MinimizeKeyEntry"};
inline constexpr QLatin1StringView PromptForPasswordEntry{"PromptForPasswordEntry"};
inline constexpr QLatin1StringView MakeBackUpFilesEntry{"MakeBackUpFilesEntry"};
inline constexpr QLatin1StringView DescColumnWidthEntry{"DescColumnWidthEntry"};
inline constexpr QLatin1StringView UserNameColumnWidthEntry{"UserNameColumnWidthEntry"};
inline constexpr QLatin1StringView PasswordColumnWidthEntry{"PasswordColumnWidthEntry"};
inline constexpr QLatin1StringView DescriptionWidthFixedEntry{"DescriptionWidthFixedEntry"};
inline constexpr QLatin1StringView UserNameWidthFixedEntry{"UserNameWidthFixedEntry"};
inline constexpr QLatin1StringView PasswordWidthFixedEntry{"PasswordWidthFixedEntry"};
inline constexpr QLatin1StringView ExpiryDatePeriodEntry{"ExpiryDatePeriodEntry"};
inline constexpr QLatin1StringView RecentFilesEntry{"RecentFilesEntry"};
inline constexpr QLatin1StringView InstallationDirectory{"InstallationDirectory"};
inline constexpr QLatin1StringView ClipboardClearSecondsEntry{"ClipboardClearSecondsEntry"};
inline constexpr QLatin1StringView LockAfterIdleMinutesEntry{"LockAfterIdleMinutesEntry"};
inline constexpr QLatin1StringView LockOnScreenLockEntry{"LockOnScreenLockEntry"};
}

// The texts that flags are stored as; readers compare them exactly, letter case included.
namespace FlagText {
inline constexpr QLatin1StringView True{"TRUE"};
inline constexpr QLatin1StringView False{"FALSE"};
}

// RecentFilesEntry keeps this many slots; a slot without a file holds RecentFileSlotUnset.
inline constexpr int RecentFilesSlotCount = 10;
inline constexpr QLatin1StringView RecentFileSlotUnset{"entry_not_set"};

enum class SettingKind {
    Path,     // any text; the program writes full paths
    PathList, // slots of paths, see RecentFilesSlotCount
    Flag,     // FlagText::True or FlagText::False
    Number,   // a decimal integer from minimum to maximum
    Hotkey,   // its last character, a letter, is the key pressed with Alt
};

struct SettingInfo
{
    QLatin1StringView name;
    SettingKind kind;
    // What a missing or malformed value stands for, and what start-up writes in its place
    // when the setting is repaired. Empty for paths.
    QLatin1StringView fallback;
    // Written when the first datafile is set up; empty when first run leaves the setting alone.
    // StorageFileEntry is written too, with the new datafile's path.
    QLatin1StringView firstRunText;
    bool repairedAtStartUp;
    int minimum = 0;
    int maximum = 0;
};

// Every setting the program knows, each once.
std::span<const SettingInfo> SettingsTable();

// The row of a name from SettingName; asserts on any other name.
const SettingInfo &FindSetting(QAnyStringView name);

// Whether a stored text is one the program could have written for the setting.
// NotPresentMarker never is.
bool IsWellFormed(const SettingInfo &setting, QStringView text);

// The keys a hotkey may use: "A" to "Z", and "a" to "z", which stand for the keypad and F1 to F11.
bool IsHotkeyCharacter(QChar character);
