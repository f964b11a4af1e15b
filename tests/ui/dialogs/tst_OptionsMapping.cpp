/*
 * Tests how OptionsMapping turns stored settings into OptionValues and back. FromSettings is
 * checked in three cases. On empty settings every field must equal Fallbacks(). On a full set of
 * well-formed values each field must read as stored. With one malformed value at a time the result
 * must again be Fallbacks(). The three writers are then checked for which entries each one stores,
 * and all three are checked together in a full round trip.
 */
#include "settings/RegistryManager.h"
#include "settings/SettingsTable.h"
#include "ui/dialogs/OptionsMapping.h"

#include "TemporarySettings.h"

#include <QTest>

namespace {

// The result FromSettings must give when nothing usable is stored; fields not set here keep the
// OptionValues default. Tests compare whole structs, so a change to one fallback must be made here
// too.
OptionValues Fallbacks()
{
    OptionValues values;
    values.promptForPassword = true;
    values.restoreKeyText = QStringLiteral("ALT + U");
    values.minimizeKeyText = QStringLiteral("ALT + D");
    values.descriptionWidth = 35;
    values.userNameWidth = 35;
    values.passwordWidth = 35;
    values.expiryDays = 3;
    values.clipboardSeconds = 10;
    values.lockOnScreenLock = true;
    return values;
}

}

class TestOptionsMapping : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void freshSettingsShowTheFallbacks()
    {
        TemporarySettings folder;
        QCOMPARE(OptionsMapping::FromSettings(RegistryManager()), Fallbacks());
    }

    void storedSettingsShowAsStored()
    {
        TemporarySettings folder;
        RegistryManager settings;
        using namespace SettingName;
        // Flags are stored as upper-case words; the malformed rows show that "true" and "false" in
        // lower case are not accepted.
        const QString T = QStringLiteral("TRUE");
        const QString F = QStringLiteral("FALSE");
        for (const auto &name : {ShowUserNameEntry, LaunchAtStartUpEntry, MakeBackUpFilesEntry,
                                 UserNameWidthFixedEntry})
            settings.WriteSetting(name, T);
        for (const auto &name : {ShowPasswordEntry, LaunchMinimizedEntry, PromptForPasswordEntry,
                                 DescriptionWidthFixedEntry, PasswordWidthFixedEntry})
            settings.WriteSetting(name, F);
        settings.WriteSetting(RestoreKeyEntry, QStringLiteral("XK")); // only the last character counts
        // A lower-case letter keeps its case, so "p" becomes "ALT + p", just as "XK" becomes "ALT
        // + K".
        settings.WriteSetting(MinimizeKeyEntry, QStringLiteral("p"));
        // 10 and 100 are the inclusive bounds for column widths; the malformed rows show that 9
        // and 101 fall back to 35.
        settings.WriteSetting(DescColumnWidthEntry, QStringLiteral("10"));
        settings.WriteSetting(UserNameColumnWidthEntry, QStringLiteral("100"));
        settings.WriteSetting(PasswordColumnWidthEntry, QStringLiteral("57"));
        // Zero is accepted for expiry days and clipboard seconds; only negative values fall back.
        settings.WriteSetting(ExpiryDatePeriodEntry, QStringLiteral("0"));
        settings.WriteSetting(ClipboardClearSecondsEntry, QStringLiteral("0"));
        settings.WriteSetting(LockAfterIdleMinutesEntry, QStringLiteral("30"));
        settings.WriteSetting(LockOnScreenLockEntry, F);

        // Starts from OptionValues defaults, not Fallbacks(). Fields left unset, such as
        // promptForPassword, lockOnScreenLock and clipboardSeconds, keep the default, so the
        // stored FALSE and 0 must produce those defaults rather than the fallbacks TRUE and 10.
        OptionValues expected;
        expected.showUserName = true;
        expected.launchAtStartUp = true;
        expected.makeBackUp = true;
        expected.userNameWidthFixed = true;
        expected.restoreKeyText = QStringLiteral("ALT + K");
        expected.minimizeKeyText = QStringLiteral("ALT + p");
        expected.descriptionWidth = 10;
        expected.userNameWidth = 100;
        expected.passwordWidth = 57;
        expected.expiryDays = 0;
        // Fallbacks() does not set idleMinutes, so its fallback is the OptionValues default; the
        // stored 30 must replace it.
        expected.idleMinutes = 30;
        QCOMPARE(OptionsMapping::FromSettings(settings), expected);
    }

    // Text the program never writes shows as what the program acts on: the fallback.
    void malformedSettingsShowTheFallbacks_data()
    {
        // Each row names one entry and the text written to it; every other entry stays absent.
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("stored");
        using namespace SettingName;
        QTest::newRow("flag in lower case") << QString(ShowPasswordEntry) << QStringLiteral("true");
        // An empty QString is written as an empty value, which must read like an absent one.
        QTest::newRow("restore prompt without value") << QString(PromptForPasswordEntry) << QString();
        QTest::newRow("restore prompt in lower case") << QString(PromptForPasswordEntry) << QStringLiteral("false");
        QTest::newRow("empty hotkey") << QString(RestoreKeyEntry) << QString();
        // Only the last character counts, and a digit there is not accepted, so the fallback "ALT
        // + D" is kept.
        QTest::newRow("hotkey ending in a digit") << QString(MinimizeKeyEntry) << QStringLiteral("D5");
        // Out-of-range widths are not clamped to 10 or 100 but replaced by the fallback 35.
        QTest::newRow("width below its bound") << QString(DescColumnWidthEntry) << QStringLiteral("9");
        QTest::newRow("width above its bound") << QString(PasswordColumnWidthEntry) << QStringLiteral("101");
        QTest::newRow("width not a number") << QString(UserNameColumnWidthEntry) << QStringLiteral("wide");
        QTest::newRow("negative days") << QString(ExpiryDatePeriodEntry) << QStringLiteral("-3");
        QTest::newRow("negative clipboard delay") << QString(ClipboardClearSecondsEntry) << QStringLiteral("-1");
        QTest::newRow("idle minutes in words") << QString(LockAfterIdleMinutesEntry) << QStringLiteral("ten");
        QTest::newRow("screen lock flag empty") << QString(LockOnScreenLockEntry) << QString();
    }

    void malformedSettingsShowTheFallbacks()
    {
        QFETCH(QString, setting);
        QFETCH(QString, stored);
        TemporarySettings folder;
        RegistryManager settings;
        // Only this one entry is written, so any difference from Fallbacks() points at how that
        // single value was read.
        settings.WriteSetting(setting, stored);
        QCOMPARE(OptionsMapping::FromSettings(settings), Fallbacks());
    }

    void eachWriterStoresItsOwnGroup()
    {
        TemporarySettings folder;
        RegistryManager settings;
        // Fields not set here stay at their OptionValues defaults, so the checks below also show
        // that a writer stores false flags as FALSE rather than leaving them out.
        OptionValues values;
        values.showPassword = true;
        values.launchAtStartUp = true;
        values.promptForPassword = true;
        values.passwordWidthFixed = true;
        values.restoreKeyText = QStringLiteral("ALT + Q");
        values.descriptionWidth = 12;
        values.userNameWidth = 100;
        values.passwordWidth = 64;
        values.expiryDays = 0;

        using namespace SettingName;
        const auto read = [&settings](QLatin1StringView name) { return settings.ReadSetting(name); };
        // Read back for an entry that was never written, which tells an entry a writer skipped
        // from one it wrote.
        const QString missing = RegistryManager::NotPresentMarker;

        QVERIFY(OptionsMapping::WriteDisplayFlags(settings, values));
        QCOMPARE(read(ShowUserNameEntry), QStringLiteral("FALSE"));
        QCOMPARE(read(ShowPasswordEntry), QStringLiteral("TRUE"));
        // PromptForPassword is a behaviour flag, so the display writer must leave it absent until
        // WriteBehaviourFlags runs.
        QCOMPARE(read(PromptForPasswordEntry), missing);

        QVERIFY(OptionsMapping::WriteBehaviourFlags(settings, values));
        QCOMPARE(read(LaunchMinimizedEntry), QStringLiteral("FALSE"));
        QCOMPARE(read(PromptForPasswordEntry), QStringLiteral("TRUE"));
        QCOMPARE(read(MakeBackUpFilesEntry), QStringLiteral("FALSE"));
        QCOMPARE(read(DescriptionWidthFixedEntry), QStringLiteral("FALSE"));
        QCOMPARE(read(UserNameWidthFixedEntry), QStringLiteral("FALSE"));
        QCOMPARE(read(PasswordWidthFixedEntry), QStringLiteral("TRUE"));
        // Stored together with the autostart entry, and the hotkeys with their registration.
        QCOMPARE(read(LaunchAtStartUpEntry), missing);
        QCOMPARE(read(RestoreKeyEntry), missing);
        // Column widths belong to WriteNumbers, which has not run yet.
        QCOMPARE(read(DescColumnWidthEntry), missing);

        QVERIFY(OptionsMapping::WriteNumbers(settings, values));
        QCOMPARE(read(DescColumnWidthEntry), QStringLiteral("12"));
        QCOMPARE(read(UserNameColumnWidthEntry), QStringLiteral("100"));
        QCOMPARE(read(PasswordColumnWidthEntry), QStringLiteral("64"));
        QCOMPARE(read(ExpiryDatePeriodEntry), QStringLiteral("0"));
    }

    void writtenOptionsReadBack()
    {
        TemporarySettings folder;
        RegistryManager settings;
        // Starts from Fallbacks() because none of the three writers stores the hotkeys or
        // launchAtStartUp. Those fields must already equal what FromSettings gives for absent
        // entries, or the whole struct cannot compare equal.
        OptionValues values = Fallbacks();
        values.showUserName = true;
        values.promptForPassword = false;
        values.descriptionWidthFixed = true;
        values.launchMinimized = true;
        // Values inside the accepted ranges but away from the fallbacks, so a writer that skipped
        // one of these fields would show up as a mismatch.
        values.userNameWidth = 99;
        values.expiryDays = 100;
        values.clipboardSeconds = 3600;
        values.idleMinutes = 1;
        values.lockOnScreenLock = false;
        QVERIFY(OptionsMapping::WriteDisplayFlags(settings, values));
        QVERIFY(OptionsMapping::WriteBehaviourFlags(settings, values));
        QVERIFY(OptionsMapping::WriteNumbers(settings, values));
        QCOMPARE(OptionsMapping::FromSettings(settings), values);
    }
};

QTEST_GUILESS_MAIN(TestOptionsMapping)
#include "tst_OptionsMapping.moc"
