#pragma once

#include "platform/AutostartEntry.h"

#include <functional>

class GlobalHotkeys;
class QWidget;
class RegistryManager;
struct OptionValues;

// What confirming the options changes.
struct OptionsTargets
{
    RegistryManager &settings;
    // Holds the main window's hotkeys under kRestoreHotkeyId and kMinimizeHotkeyId.
    GlobalHotkeys &hotkeys;
    AutostartEntry autostart;
    // Masks or shows the main window's user name and password as the settings now say.
    std::function<void()> applyMasking;
};

// The "Options..." command: shows the options dialog over `owner`, filled from the settings,
// and applies the options when the user confirms them. Answers whether the user did.
bool RunOptionsCommand(QWidget *owner, const OptionsTargets &targets);

// Writes every option, changed or not, and applies at once what takes effect at once, in this
// order: masking, the other flags, the autostart entry, both hotkeys, the widths and the
// expiry period. A hotkey edit that holds no key leaves its hotkey as it was. What could not be
// done is told in message boxes over `owner`; on a desktop without global hotkeys, only keys the
// user changed are.
void ApplyOptions(const OptionValues &values, const OptionsTargets &targets, QWidget *owner);
