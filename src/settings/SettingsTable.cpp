/*
 * Holds the settings table: for each name, its kind, its fallback text, its first-run text,
 * whether it is repaired at start-up and, for numbers, its bounds. FindSetting finds a row by
 * linear search. IsWellFormed checks a stored text against that row's kind and bounds, with
 * ParseDecimal and IsHotkeyCharacter as helpers.
 */
#include "settings/SettingsTable.h"

#include "settings/RegistryManager.h"

#include <QtGlobal>

#include <array>

namespace {

using namespace SettingName;
using K = SettingKind;

// A null view for rows that have no fallback or first-run text.
constexpr QLatin1StringView None{};
constexpr QLatin1StringView True = FlagText::True;
constexpr QLatin1StringView False = FlagText::False;
// Names for the repair column, so that each row reads as words instead of a bare bool.
constexpr bool Repaired = true;
constexpr bool Kept = false;

// Number bounds are inclusive, since IsWellFormed compares with >= and <=.
constexpr int MinimumColumnWidth = 10;
constexpr int MaximumColumnWidth = 100;
constexpr int MinimumExpiryDays = 0;
constexpr int MaximumExpiryDays = 100;
constexpr int MaximumClipboardSeconds = 3600;
constexpr int MaximumIdleMinutes = 1440;

// name, kind, fallback, first run, start-up repair, bounds
constexpr std::array Table{
    SettingInfo{StorageFileEntry, K::Path, None, None, Kept},
    SettingInfo{ShowUserNameEntry, K::Flag, False, False, Repaired},
    SettingInfo{ShowPasswordEntry, K::Flag, False, False, Repaired},
    SettingInfo{LaunchAtStartUpEntry, K::Flag, False, False, Repaired},
    SettingInfo{LaunchMinimizedEntry, K::Flag, False, None, Kept},
    SettingInfo{RestoreKeyEntry, K::Hotkey, QLatin1StringView{"U"}, QLatin1StringView{"U"}, Repaired},
    SettingInfo{MinimizeKeyEntry, K::Hotkey, QLatin1StringView{"D"}, QLatin1StringView{"D"}, Repaired},
    // Re-lock stays on unless the user turned it off: only "FALSE" means off.
    SettingInfo{PromptForPasswordEntry, K::Flag, True, True, Kept},
    SettingInfo{MakeBackUpFilesEntry, K::Flag, False, True, Kept},
    SettingInfo{DescColumnWidthEntry, K::Number, QLatin1StringView{"35"}, QLatin1StringView{"35"},
                Repaired, MinimumColumnWidth, MaximumColumnWidth},
    SettingInfo{UserNameColumnWidthEntry, K::Number, QLatin1StringView{"35"},
                QLatin1StringView{"35"}, Repaired, MinimumColumnWidth, MaximumColumnWidth},
    SettingInfo{PasswordColumnWidthEntry, K::Number, QLatin1StringView{"35"},
                QLatin1StringView{"35"}, Repaired, MinimumColumnWidth, MaximumColumnWidth},
    SettingInfo{DescriptionWidthFixedEntry, K::Flag, False, None, Kept},
    SettingInfo{UserNameWidthFixedEntry, K::Flag, False, None, Kept},
    SettingInfo{PasswordWidthFixedEntry, K::Flag, False, None, Kept},
    SettingInfo{ExpiryDatePeriodEntry, K::Number, QLatin1StringView{"3"}, QLatin1StringView{"3"},
                Repaired, MinimumExpiryDays, MaximumExpiryDays},
    SettingInfo{RecentFilesEntry, K::PathList, None, None, Kept},
    // Written by the installer, never by the program.
    SettingInfo{InstallationDirectory, K::Path, None, None, Kept},
    // 0 leaves the clipboard alone; 0 minutes never locks.
    SettingInfo{ClipboardClearSecondsEntry, K::Number, QLatin1StringView{"10"}, QLatin1StringView{"10"},
                Repaired, 0, MaximumClipboardSeconds},
    SettingInfo{LockAfterIdleMinutesEntry, K::Number, QLatin1StringView{"0"}, QLatin1StringView{"0"},
                Repaired, 0, MaximumIdleMinutes},
    SettingInfo{LockOnScreenLockEntry, K::Flag, True, True, Repaired},
};

// Stands in for a name outside the table, so that a release build reads it as plain text.
constexpr SettingInfo UnknownSetting{None, K::Path, None, None, Kept};

// At most nine digits, so the value always fits an int.
bool ParseDecimal(QStringView text, int *value)
{
    // 999999999 is below the int maximum of 2147483647, so the sum cannot overflow. A longer text
    // fails even when its value is small: "0000000035" is refused.
    if (text.isEmpty() || text.size() > 9)
        return false;
    int result = 0;
    for (const QChar c : text) {
        // Only ASCII digits pass; "-1", " 35" or "+5" fail.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        // For "35": 0 * 10 + 3 = 3, then 3 * 10 + 5 = 35.
        result = result * 10 + (c.unicode() - u'0');
    }
    *value = result;
    // *value is written only on success.
    return true;
}

}

std::span<const SettingInfo> SettingsTable()
{
    // A view of the constexpr array, valid for the whole run.
    return Table;
}

const SettingInfo &FindSetting(QAnyStringView name)
{
    for (const SettingInfo &setting : Table) {
        // QAnyStringView compares by content, so a caller's name in any string type matches the
        // table's Latin-1 name.
        if (QAnyStringView(setting.name) == name)
            return setting;
    }
    // Stops debug builds; a release build goes on with UnknownSetting, a Path row that
    // IsWellFormed accepts for any text but the marker.
    Q_ASSERT_X(false, "FindSetting", "a setting name outside the table");
    return UnknownSetting;
}

bool IsWellFormed(const SettingInfo &setting, QStringView text)
{
    // The marker fails for every kind, Path included, so a missing setting is never taken for a
    // stored value.
    if (text == RegistryManager::NotPresentMarker)
        return false;
    switch (setting.kind) {
    case SettingKind::Path:
    case SettingKind::PathList:
        return true;
    case SettingKind::Flag:
        // Only the two FlagText texts, compared exactly.
        return text == FlagText::True || text == FlagText::False;
    case SettingKind::Number: {
        int value = 0;
        // A column width of "5" parses but is below 10, and "150" is above 100: both fail.
        return ParseDecimal(text, &value) && value >= setting.minimum && value <= setting.maximum;
    }
    case SettingKind::Hotkey:
        // Only the last character is checked, so whatever comes before it passes; "U" is accepted,
        // "" is not.
        return !text.isEmpty() && IsHotkeyCharacter(text.back());
    }
    return false;
}

bool IsHotkeyCharacter(QChar character)
{
    // ASCII letters only; accented and other letters fail.
    return (character >= QLatin1Char('A') && character <= QLatin1Char('Z'))
        || (character >= QLatin1Char('a') && character <= QLatin1Char('z'));
}
