#pragma once

#include <QString>

class RegistryManager;

// What the options dialog shows and edits.
struct OptionValues
{
    bool showUserName = false;
    bool showPassword = false;
    bool launchAtStartUp = false;
    bool launchMinimized = false;
    bool promptForPassword = false;
    bool makeBackUp = false;
    bool descriptionWidthFixed = false;
    bool userNameWidthFixed = false;
    bool passwordWidthFixed = false;
    // The hotkey edits: "ALT + " and the key, or the text a key press left instead of a key.
    QString restoreKeyText;
    QString minimizeKeyText;
    int descriptionWidth = 0;
    int userNameWidth = 0;
    int passwordWidth = 0;
    int expiryDays = 0;
    int clipboardSeconds = 0;
    int idleMinutes = 0;
    bool lockOnScreenLock = false;

    bool operator==(const OptionValues &) const = default;
};

// The options and the settings they are stored in, both ways. The writers answer false when
// a setting could not be stored; they still try the others.
namespace OptionsMapping {

// Settings that are missing or hold text the program never writes show as their fallbacks.
OptionValues FromSettings(const RegistryManager &settings);

// "ShowUserNameEntry" and "ShowPasswordEntry": what the main window masks.
bool WriteDisplayFlags(RegistryManager &settings, const OptionValues &values);
// The other flags, except "LaunchAtStartUpEntry", which goes with the autostart entry.
bool WriteBehaviourFlags(RegistryManager &settings, const OptionValues &values);
// The column widths, the expiry warning period, the clipboard delay and the idle minutes.
bool WriteNumbers(RegistryManager &settings, const OptionValues &values);

}
