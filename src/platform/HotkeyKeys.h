#pragma once

#include <QString>
#include <Qt>

#include <optional>

// A hotkey is Alt plus one key. The settings store the key as one character whose code names it
// (the code equals the Windows virtual-key code of that key):
//   'A'-'Z'  the letter keys
//   'a'-'i'  keypad 1-9
//   'j' keypad *, 'k' keypad +, 'l' keypad separator, 'm' keypad -, 'n' keypad decimal, 'o' keypad /
//   'p'-'z'  F1-F11
// Everywhere below a key is that code, and 0 means "no key".
namespace HotkeyKeys {

// What a hotkey edit of the options dialog shows instead of a key.
inline constexpr QLatin1StringView kInvalidKeyText{"Invalid key"};
inline constexpr QLatin1StringView kIdenticalText{"Identical"};

bool IsKey(int key);

// The key a stored setting names: only its last character counts. Text the program never
// writes (empty, or ending in a character that names no key) names `defaultKey`.
int KeyFromSetting(const QString &stored, int defaultKey);

// The key a key press names, or 0 when that key cannot be part of a hotkey.
int KeyFromKeyPress(int qtKey, Qt::KeyboardModifiers modifiers);

// "ALT + " and the key's character, as a hotkey edit shows a key.
QString EditText(int key);

// What a hotkey edit shows after a key press in it, given the text of the other hotkey edit:
// the key's edit text, "Identical" when the other edit shows the same, or "Invalid key".
QString CapturedEditText(int qtKey, Qt::KeyboardModifiers modifiers, const QString &otherEditText);

// The text to store for a hotkey edit's text: its last character, or nothing when the edit
// holds no key ("Invalid key", "Identical"), so that the setting keeps its old value.
std::optional<QString> SettingFromEditText(const QString &editText);

}
