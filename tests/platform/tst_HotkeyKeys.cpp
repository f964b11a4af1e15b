/*
 * Table-driven tests for the hotkey key helpers. They cover turning a stored setting into a key
 * code, a captured key press into the text shown in the edit box, that text back into a stored
 * setting, and a key code into an X11 keysym. Each test pairs a _data method that adds named rows
 * with a method that fetches one row and compares the helper's result. The rows show one encoding
 * shared by all helpers: letters stand for themselves, keypad 1 to keypad / are stored as 'a' to
 * 'o', and F1 and F11 are stored as 'p' and 'z'.
 */
#include "platform/HotkeyKeys.h"
#include "platform/HotkeyKeysymsX11.h"

#include <QTest>

#include <X11/X.h>
#include <X11/keysym.h>

class TestHotkeyKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keyFromSetting_data();
    void keyFromSetting();
    void capturedEditText_data();
    void capturedEditText();
    void settingFromEditText_data();
    void settingFromEditText();
    void x11Keysym_data();
    void x11Keysym();
};

// The fallback passed in keyFromSetting is 'D'. Every row expecting 'D' is a rejected setting:
// empty, a digit, a trailing space or a letter outside ASCII.
void TestHotkeyKeys::keyFromSetting_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("key");
    QTest::newRow("letter") << QStringLiteral("U") << int('U');
    QTest::newRow("keypad 1") << QStringLiteral("a") << int('a');
    QTest::newRow("F11") << QStringLiteral("z") << int('z');
    // Only the final character is read, so "XK" yields 'K' and anything before it is ignored.
    QTest::newRow("only the last character counts") << QStringLiteral("XK") << int('K');
    QTest::newRow("empty") << QString() << int('D');
    QTest::newRow("digit") << QStringLiteral("5") << int('D');
    QTest::newRow("ends in a space") << QStringLiteral("U ") << int('D');
    QTest::newRow("ends in a letter outside ASCII") << QStringLiteral("\u00E9") << int('D');
}

void TestHotkeyKeys::keyFromSetting()
{
    QFETCH(QString, stored);
    QFETCH(int, key);
    // 'D' is the fallback returned whenever the stored text does not end in an accepted character.
    QCOMPARE(HotkeyKeys::KeyFromSetting(stored, 'D'), key);
}

// Columns are the Qt key code, its modifiers, the text already in the other hotkey edit, and the
// text expected in this edit.
void TestHotkeyKeys::capturedEditText_data()
{
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("otherEdit");
    QTest::addColumn<QString>("shown");

    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
    // The other edit holds "ALT + D", so capturing Key_D in the next rows yields "Identical"
    // rather than a duplicate hotkey.
    const QString other = QStringLiteral("ALT + D");
    QTest::newRow("letter") << int(Qt::Key_U) << none << other << QStringLiteral("ALT + U");
    // Shift does not change the result; the letter is still shown in upper case.
    QTest::newRow("letter with Shift") << int(Qt::Key_Q) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                       << other << QStringLiteral("ALT + Q");
    QTest::newRow("same as the other") << int(Qt::Key_D) << none << other << QStringLiteral("Identical");
    // The keypad modifier is what tells keypad 1 apart from the main-row 1, which row "digit of
    // the main row" rejects.
    QTest::newRow("keypad 1") << int(Qt::Key_1) << keypad << other << QStringLiteral("ALT + a");
    QTest::newRow("keypad 9") << int(Qt::Key_9) << keypad << other << QStringLiteral("ALT + i");
    QTest::newRow("keypad *") << int(Qt::Key_Asterisk) << keypad << other << QStringLiteral("ALT + j");
    QTest::newRow("keypad +") << int(Qt::Key_Plus) << keypad << other << QStringLiteral("ALT + k");
    QTest::newRow("keypad separator") << int(Qt::Key_Comma) << keypad << other << QStringLiteral("ALT + l");
    QTest::newRow("keypad -") << int(Qt::Key_Minus) << keypad << other << QStringLiteral("ALT + m");
    QTest::newRow("keypad decimal") << int(Qt::Key_Period) << keypad << other << QStringLiteral("ALT + n");
    QTest::newRow("keypad /") << int(Qt::Key_Slash) << keypad << other << QStringLiteral("ALT + o");
    QTest::newRow("F1") << int(Qt::Key_F1) << none << other << QStringLiteral("ALT + p");
    QTest::newRow("F11") << int(Qt::Key_F11) << none << other << QStringLiteral("ALT + z");
    // The clash check compares the encoded text, so F11 clashes with an other edit showing "ALT +
    // z".
    QTest::newRow("F11 same as the other") << int(Qt::Key_F11) << none << QStringLiteral("ALT + z")
                                           << QStringLiteral("Identical");
    // The comparison is case-sensitive: keypad 1 ("ALT + a") does not clash with the letter A
    // ("ALT + A").
    QTest::newRow("keypad key differs from letter") << int(Qt::Key_1) << keypad << QStringLiteral("ALT + A")
                                                    << QStringLiteral("ALT + a");
    // F12, keypad 0, main-row digits and minus, lone modifiers and non-ASCII letters all have no
    // encoding and show "Invalid key".
    QTest::newRow("F12") << int(Qt::Key_F12) << none << other << QStringLiteral("Invalid key");
    QTest::newRow("keypad 0") << int(Qt::Key_0) << keypad << other << QStringLiteral("Invalid key");
    QTest::newRow("digit of the main row") << int(Qt::Key_1) << none << other << QStringLiteral("Invalid key");
    QTest::newRow("minus of the main row") << int(Qt::Key_Minus) << none << other << QStringLiteral("Invalid key");
    QTest::newRow("Shift alone") << int(Qt::Key_Shift) << Qt::KeyboardModifiers(Qt::ShiftModifier) << other
                                 << QStringLiteral("Invalid key");
    QTest::newRow("Alt alone") << int(Qt::Key_Alt) << Qt::KeyboardModifiers(Qt::AltModifier) << other
                               << QStringLiteral("Invalid key");
    QTest::newRow("letter outside ASCII") << int(Qt::Key_Adiaeresis) << none << other
                                          << QStringLiteral("Invalid key");
}

void TestHotkeyKeys::capturedEditText()
{
    QFETCH(int, qtKey);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, otherEdit);
    QFETCH(QString, shown);
    QCOMPARE(HotkeyKeys::CapturedEditText(qtKey, modifiers, otherEdit), shown);
}

// A null expected value means SettingFromEditText returns no value. Otherwise the stored setting
// is the single character after "ALT + ".
void TestHotkeyKeys::settingFromEditText_data()
{
    QTest::addColumn<QString>("editText");
    QTest::addColumn<QString>("stored"); // null: nothing is stored

    QTest::newRow("letter") << QStringLiteral("ALT + U") << QStringLiteral("U");
    QTest::newRow("F1") << QStringLiteral("ALT + p") << QStringLiteral("p");
    // The edit text is built with EditText('K'), so this row checks the round trip from a stored
    // key to its displayed text and back.
    QTest::newRow("shown as it was read") << HotkeyKeys::EditText('K') << QStringLiteral("K");
    QTest::newRow("invalid key") << QStringLiteral("Invalid key") << QString();
    QTest::newRow("identical") << QStringLiteral("Identical") << QString();
    QTest::newRow("empty") << QString() << QString();
    // The prefix alone carries no key, so nothing is stored.
    QTest::newRow("no key after the prefix") << QStringLiteral("ALT + ") << QString();
}

void TestHotkeyKeys::settingFromEditText()
{
    QFETCH(QString, editText);
    QFETCH(QString, stored);
    const std::optional<QString> setting = HotkeyKeys::SettingFromEditText(editText);
    // Presence is checked first; the value is compared only when one was returned.
    QCOMPARE(setting.has_value(), !stored.isNull());
    if (setting)
        QCOMPARE(*setting, stored);
}

// Upper-case letters map to the lower-case letter keysyms. 'a' to 'o' map to keypad keysyms, and
// 'p' and 'z' map to F1 and F11. A digit or 0 gives NoSymbol.
void TestHotkeyKeys::x11Keysym_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<quint32>("keysym");
    QTest::newRow("A") << int('A') << quint32(XK_a);
    QTest::newRow("U") << int('U') << quint32(XK_u);
    QTest::newRow("Z") << int('Z') << quint32(XK_z);
    QTest::newRow("keypad 1") << int('a') << quint32(XK_KP_1);
    QTest::newRow("keypad 9") << int('i') << quint32(XK_KP_9);
    QTest::newRow("keypad *") << int('j') << quint32(XK_KP_Multiply);
    QTest::newRow("keypad +") << int('k') << quint32(XK_KP_Add);
    QTest::newRow("keypad separator") << int('l') << quint32(XK_KP_Separator);
    QTest::newRow("keypad -") << int('m') << quint32(XK_KP_Subtract);
    QTest::newRow("keypad decimal") << int('n') << quint32(XK_KP_Decimal);
    QTest::newRow("keypad /") << int('o') << quint32(XK_KP_Divide);
    QTest::newRow("F1") << int('p') << quint32(XK_F1);
    QTest::newRow("F11") << int('z') << quint32(XK_F11);
    QTest::newRow("digit") << int('1') << quint32(NoSymbol);
    QTest::newRow("none") << 0 << quint32(NoSymbol);
}

void TestHotkeyKeys::x11Keysym()
{
    QFETCH(int, key);
    QFETCH(quint32, keysym);
    QCOMPARE(HotkeyKeys::X11Keysym(key), keysym);
}

// No widgets are created, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestHotkeyKeys)
#include "tst_HotkeyKeys.moc"
