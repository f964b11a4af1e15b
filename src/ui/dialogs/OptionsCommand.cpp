/*
 * Runs the options dialog and carries the confirmed values to the settings, the autostart entry
 * and the global hotkeys. ApplyOptions calls the writers in a fixed order and collects their
 * results in one flag, so a single warning covers every failed settings write. A failed autostart
 * change or hotkey registration gets its own warning.
 */
#include "ui/dialogs/OptionsCommand.h"

#include "platform/GlobalHotkeys.h"
#include "platform/HotkeyKeys.h"
#include "platform/MessageBoxes.h"
#include "settings/SettingsTable.h"
#include "settings/TypedSettings.h"
#include "ui/dialogs/ApplicationHotkeys.h"
#include "ui/dialogs/TOptionsDialogForm.h"
#include "ui/dialogs/OptionsMapping.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace {

// Links a hotkey's registration id, its setting name, the OptionValues member holding its edit
// text, and the verb used in the failure message.
struct HotkeyOption
{
    int id;
    QLatin1StringView setting;
    QString OptionValues::*editText;
    QLatin1StringView purpose;
};

const HotkeyOption kHotkeys[] = {
    {kRestoreHotkeyId, SettingName::RestoreKeyEntry, &OptionValues::restoreKeyText,
     QLatin1StringView("restore")},
    {kMinimizeHotkeyId, SettingName::MinimizeKeyEntry, &OptionValues::minimizeKeyText,
     QLatin1StringView("minimize")},
};

QString Quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

void ShowAutostartFailure(const AutostartEntry &autostart, bool launch, QWidget *owner)
{
    const QString path = autostart.FilePath();
    QStringList lines;
    lines << (launch ? QStringLiteral("Sekrova could not be set to launch when logging in.")
                     : QStringLiteral("Sekrova could not be kept from launching when logging in."));
    if (path.isEmpty())
        lines << QStringLiteral("The desktop's folder of programs to launch is not known.");
    else
        lines << Quoted(path)
                     + (launch ? QStringLiteral(" could not be written.") : QStringLiteral(" could not be deleted."));
    MessageBoxes::Show(QStringLiteral("Launch at startup failed!"), lines.join(QLatin1String("\r\n")),
                       MessageBoxes::Icon::Warning, MessageBoxes::Buttons::Ok, owner);
}

// "LaunchAtStartUpEntry" says whether the entry exists, so it stays true to the desktop even
// when the entry could not be changed.
bool ApplyLaunchAtStartUp(bool launch, const OptionsTargets &targets, QWidget *owner)
{
    const bool done = launch ? targets.autostart.Create() : targets.autostart.Remove();
    const bool written = Settings::WriteFlag(targets.settings, SettingName::LaunchAtStartUpEntry,
                                             targets.autostart.Exists());
    if (!done)
        ShowAutostartFailure(targets.autostart, launch, owner);
    // Only the settings write decides the result. A failed autostart change is reported in its own
    // message box, not by the "not saved" warning.
    return written;
}

bool ApplyHotkeys(const OptionValues &values, const OptionsTargets &targets, QWidget *owner)
{
    bool allWritten = true;
    QList<const HotkeyOption *> changing;
    QList<const HotkeyOption *> newKeys;
    for (const HotkeyOption &hotkey : kHotkeys) {
        // An edit text that names no key gives no value, and that hotkey is skipped: it is neither
        // rewritten nor unregistered.
        const std::optional<QString> key = HotkeyKeys::SettingFromEditText(values.*hotkey.editText);
        if (!key)
            continue;
        // Only the last character of the converted text is compared and stored. A hotkey whose
        // character differs from the stored one counts as newly chosen.
        if (key->back() != Settings::ReadHotkey(targets.settings, hotkey.setting))
            newKeys << &hotkey;
        allWritten = Settings::WriteHotkey(targets.settings, hotkey.setting, key->back()) && allWritten;
        // A hotkey is unregistered here even when its key is unchanged, so the second loop
        // registers every processed hotkey again.
        targets.hotkeys.Unregister(hotkey.id);
        changing << &hotkey;
    }
    // A desktop without global hotkeys refuses every key: that is told once, for keys the user
    // just chose, not each time the options are confirmed.
    const bool tellAll = targets.hotkeys.IsAvailable();
    // Both are released before either is taken again, so that the two keys can trade places.
    QStringList failures;
    for (const HotkeyOption *hotkey : changing) {
        const int key = Settings::ReadHotkey(targets.settings, hotkey->setting).unicode();
        // With tellAll false, only failures of hotkeys in newKeys are reported. For example, on a
        // desktop without global hotkeys, confirming with both keys unchanged shows no message.
        if (!targets.hotkeys.Register(hotkey->id, key) && (tellAll || newKeys.contains(hotkey))) {
            failures << QStringLiteral("The shortcut key %1 to %2 Sekrova could not be set up.")
                            .arg(HotkeyKeys::EditText(key), hotkey->purpose);
        }
    }
    // One box lists every failed key, then the shared explanation and advice.
    if (!failures.isEmpty()) {
        failures << QStringLiteral("Another program may be using the key, or the desktop may not "
                                   "offer global shortcut keys.")
                 << QStringLiteral("Another key can be chosen on the \"Keys\" page of the options.");
        MessageBoxes::Show(QStringLiteral("Shortcut key not available!"), failures.join(QLatin1String("\r\n")),
                           MessageBoxes::Icon::Warning, MessageBoxes::Buttons::Ok, owner);
    }
    // Registration failures do not affect the result; only the settings writes do.
    return allWritten;
}

}

bool RunOptionsCommand(QWidget *owner, const OptionsTargets &targets)
{
    TOptionsDialogForm dialog(owner, OptionsMapping::FromSettings(targets.settings));
    dialog.exec();
    if (!dialog.WasConfirmed())
        return false;
    ApplyOptions(dialog.Values(), targets, owner);
    return true;
}

void ApplyOptions(const OptionValues &values, const OptionsTargets &targets, QWidget *owner)
{
    // The display flags are written before applyMasking runs, because it masks by what the
    // settings now say.
    bool allWritten = OptionsMapping::WriteDisplayFlags(targets.settings, values);
    targets.applyMasking();
    // Each writer is called before the "&& allWritten" check, so an earlier failure never skips a
    // later write.
    allWritten = OptionsMapping::WriteBehaviourFlags(targets.settings, values) && allWritten;
    allWritten = ApplyLaunchAtStartUp(values.launchAtStartUp, targets, owner) && allWritten;
    allWritten = ApplyHotkeys(values, targets, owner) && allWritten;
    allWritten = OptionsMapping::WriteNumbers(targets.settings, values) && allWritten;
    if (!allWritten) {
        MessageBoxes::Show(QStringLiteral("Settings not saved!"),
                           QStringLiteral("Some of the options could not be stored in the settings.\r\n"
                                          "They will be lost when Sekrova is closed."),
                           MessageBoxes::Icon::Warning, MessageBoxes::Buttons::Ok, owner);
    }
}
