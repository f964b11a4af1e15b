/*
 * Translates between Qt key presses, the one-character key codes the settings store, and the ALT +
 * text a hotkey edit shows; every path meets at the code, with 0 for no key and IsKey accepting
 * only A-Z and a-z.
 */
#include "platform/HotkeyKeys.h"

namespace HotkeyKeys {

namespace {

constexpr QLatin1StringView kAltPrefix{"ALT + "};

int KeypadKey(int qtKey)
{
    // Keypad digits 1-9 map to 'a'-'i', so Key_5 gives 'e'; keypad 0 names no key.
    if (qtKey >= Qt::Key_1 && qtKey <= Qt::Key_9)
        return 'a' + (qtKey - Qt::Key_1);
    switch (qtKey) {
    case Qt::Key_Asterisk: return 'j';
    case Qt::Key_Plus: return 'k';
    case Qt::Key_Comma: return 'l';
    case Qt::Key_Minus: return 'm';
    case Qt::Key_Period: return 'n';
    case Qt::Key_Slash: return 'o';
    default: return 0;
    }
}

}

bool IsKey(int key)
{
    return (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z');
}

int KeyFromSetting(const QString &stored, int defaultKey)
{
    if (stored.isEmpty())
        return defaultKey;
    // Example: stored ALT + K gives 'K'; stored 5 gives defaultKey.
    const int key = stored.back().unicode();
    return IsKey(key) ? key : defaultKey;
}

int KeyFromKeyPress(int qtKey, Qt::KeyboardModifiers modifiers)
{
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return 'A' + (qtKey - Qt::Key_A);
    // F1-F11 map to 'p'-'z': Key_F3 gives 'r'.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F11)
        return 'p' + (qtKey - Qt::Key_F1);
    // Digits and operators count only on the keypad: the main row's keys have other codes.
    if (modifiers.testFlag(Qt::KeypadModifier))
        return KeypadKey(qtKey);
    return 0;
}

QString EditText(int key)
{
    // The code is shown as its character, so F3 appears as ALT + r.
    return kAltPrefix + QChar(char16_t(key));
}

QString CapturedEditText(int qtKey, Qt::KeyboardModifiers modifiers, const QString &otherEditText)
{
    const int key = KeyFromKeyPress(qtKey, modifiers);
    if (key == 0)
        return kInvalidKeyText;
    const QString text = EditText(key);
    return text == otherEditText ? QString(kIdenticalText) : text;
}

std::optional<QString> SettingFromEditText(const QString &editText)
{
    if (editText == kInvalidKeyText || editText == kIdenticalText || editText.isEmpty()
        || !IsKey(editText.back().unicode()))
        return std::nullopt;
    // Example: ALT + R stores R.
    return QString(editText.back());
}

}
