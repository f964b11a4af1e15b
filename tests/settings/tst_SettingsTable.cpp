/*
 * Tests the settings table and the typed accessors in Settings over a RegistryManager with
 * temporary settings. Most rows plant a stored text, or leave the setting absent when the text is
 * the marker. They then read it through ReadFlag, ReadNumber, ReadHotkey or
 * ReadInstallationDirectory and compare the meaning. Write tests check the exact stored text and
 * that numbers are clamped. WriteFirstRunSettings and RepairSettingsAtStartUp are checked through
 * the groups left in the settings file.
 */
#include "TemporarySettings.h"

#include "settings/RegistryManager.h"
#include "settings/SettingsTable.h"
#include "settings/StartUpSettings.h"
#include "settings/TypedSettings.h"

#include <QCoreApplication>
#include <QSet>
#include <QSettings>
#include <QTest>

#include <memory>

namespace {

// Used as a row value meaning "store nothing".
const QString Missing = RegistryManager::NotPresentMarker;

// Stores `text`, or leaves the setting absent when it is the marker.
void Plant(RegistryManager &registry, const QString &name, const QString &text)
{
    // A failing QVERIFY returns from this helper only; the calling test goes on, though the
    // failure is already recorded.
    if (text != Missing)
        QVERIFY(registry.WriteSetting(name, text));
}

QStringList StoredSettings()
{
    // One group per stored setting, so this lists which settings the file holds.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, RegistryManager::ProgramMaker,
                     RegistryManager::ProgramProduct)
        .childGroups();
}

}

class TestSettingsTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void tableIsConsistent();
    void readFlag_data();
    void readFlag();
    void writeFlagStoresExactTexts();
    void readNumber_data();
    void readNumber();
    void writeNumberKeepsBounds_data();
    void writeNumberKeepsBounds();
    void readHotkey_data();
    void readHotkey();
    void writeHotkeyRefusesOtherKeys();
    void installationDirectory_data();
    void installationDirectory();
    void firstRunWritesItsValues();
    void repairOnCleanAccount();
    void repair_data();
    void repair();

private:
    std::unique_ptr<TemporarySettings> m_settings;
};

void TestSettingsTable::init()
{
    m_settings = std::make_unique<TemporarySettings>();
    QVERIFY(m_settings->IsValid());
}

void TestSettingsTable::cleanup()
{
    m_settings.reset();
}

// A typo in a default would only show on some user's machine years later.
void TestSettingsTable::tableIsConsistent()
{
    QSet<QString> names;
    for (const SettingInfo &setting : SettingsTable()) {
        const QString name = setting.name;
        QVERIFY2(!names.contains(name), qPrintable(name));
        names.insert(name);
        // Comparing addresses checks that FindSetting returns the table's own entry.
        QCOMPARE(&FindSetting(name), &setting);
        // Path and path-list kinds have no typed fallback, so their fallback must be empty.
        const bool typed = setting.kind != SettingKind::Path && setting.kind != SettingKind::PathList;
        if (typed)
            QVERIFY2(IsWellFormed(setting, QString(setting.fallback)), qPrintable(name));
        else
            QVERIFY2(setting.fallback.isEmpty(), qPrintable(name));
        if (!setting.firstRunText.isEmpty())
            QVERIFY2(IsWellFormed(setting, QString(setting.firstRunText)), qPrintable(name));
        // Only typed settings may be marked for repair at start-up.
        QVERIFY2(!setting.repairedAtStartUp || typed, qPrintable(name));
    }
    // Exactly 21 settings; adding or removing one must update this count.
    QCOMPARE(names.size(), 21);
}

void TestSettingsTable::readFlag_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("expected");

    const QString show = SettingName::ShowPasswordEntry;
    QTest::newRow("TRUE") << show << QStringLiteral("TRUE") << true;
    QTest::newRow("FALSE") << show << QStringLiteral("FALSE") << false;
    // Only the exact upper-case TRUE means true.
    QTest::newRow("lower case") << show << QStringLiteral("true") << false;
    QTest::newRow("padded") << show << QStringLiteral("TRUE ") << false;
    QTest::newRow("empty") << show << QString() << false;
    QTest::newRow("missing") << show << Missing << false;
    QTest::newRow("backup missing") << QString(SettingName::MakeBackUpFilesEntry) << Missing << false;

    // Re-lock is off only when the user turned it off.
    const QString prompt = SettingName::PromptForPasswordEntry;
    QTest::newRow("prompt FALSE") << prompt << QStringLiteral("FALSE") << false;
    QTest::newRow("prompt TRUE") << prompt << QStringLiteral("TRUE") << true;
    // Only an exact FALSE turns it off, so a lower-case false leaves it on.
    QTest::newRow("prompt lower case") << prompt << QStringLiteral("false") << true;
    QTest::newRow("prompt empty") << prompt << QString() << true;
    QTest::newRow("prompt missing") << prompt << Missing << true;
}

void TestSettingsTable::readFlag()
{
    QFETCH(QString, name);
    QFETCH(QString, stored);
    QFETCH(bool, expected);
    RegistryManager registry;
    Plant(registry, name, stored);
    QCOMPARE(Settings::ReadFlag(registry, FindSetting(name).name), expected);
}

void TestSettingsTable::writeFlagStoresExactTexts()
{
    RegistryManager registry;
    QVERIFY(Settings::WriteFlag(registry, SettingName::UserNameWidthFixedEntry, true));
    QCOMPARE(registry.ReadSetting(SettingName::UserNameWidthFixedEntry), QStringLiteral("TRUE"));
    QVERIFY(Settings::WriteFlag(registry, SettingName::UserNameWidthFixedEntry, false));
    QCOMPARE(registry.ReadSetting(SettingName::UserNameWidthFixedEntry), QStringLiteral("FALSE"));
}

void TestSettingsTable::readNumber_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("expected");

    const QString width = SettingName::DescColumnWidthEntry;
    // Bounds 10 to 100, fallback 35.
    QTest::newRow("width") << width << QStringLiteral("50") << 50;
    QTest::newRow("width lowest") << width << QStringLiteral("10") << 10;
    QTest::newRow("width highest") << width << QStringLiteral("100") << 100;
    // A leading zero is still plain decimal digits.
    QTest::newRow("leading zero") << width << QStringLiteral("050") << 50;
    // Reading falls back to 35 rather than clamping to 10, unlike writing.
    QTest::newRow("below bounds") << width << QStringLiteral("9") << 35;
    QTest::newRow("above bounds") << width << QStringLiteral("101") << 35;
    QTest::newRow("letters") << width << QStringLiteral("abc") << 35;
    QTest::newRow("number then letters") << width << QStringLiteral("50px") << 35;
    // A blank, a sign or trailing letters make the text ill-formed, so it falls back.
    QTest::newRow("blank around") << width << QStringLiteral(" 50") << 35;
    QTest::newRow("plus sign") << width << QStringLiteral("+50") << 35;
    // Too large for an int, so it falls back rather than overflowing.
    QTest::newRow("huge") << width << QStringLiteral("99999999999999999999") << 35;
    QTest::newRow("empty") << width << QString() << 35;
    QTest::newRow("missing") << width << Missing << 35;

    const QString days = SettingName::ExpiryDatePeriodEntry;
    // Zero is within the bounds; other ill-formed text falls back to 3.
    QTest::newRow("days zero") << days << QStringLiteral("0") << 0;
    QTest::newRow("days negative") << days << QStringLiteral("-1") << 3;
    QTest::newRow("days letters") << days << QStringLiteral("abc") << 3;
    QTest::newRow("days missing") << days << Missing << 3;

    const QString clipboard = SettingName::ClipboardClearSecondsEntry;
    // Zero is accepted, and so is a full hour; negatives fall back to 10.
    QTest::newRow("clipboard never") << clipboard << QStringLiteral("0") << 0;
    QTest::newRow("clipboard an hour") << clipboard << QStringLiteral("3600") << 3600;
    QTest::newRow("clipboard negative") << clipboard << QStringLiteral("-5") << 10;
    QTest::newRow("clipboard empty") << clipboard << QString() << 10;
    QTest::newRow("clipboard missing") << clipboard << Missing << 10;
    const QString idle = SettingName::LockAfterIdleMinutesEntry;
    QTest::newRow("idle") << idle << QStringLiteral("15") << 15;
    QTest::newRow("idle letters") << idle << QStringLiteral("ten") << 0;
    // 1441 is one past the 1440 minutes in a day, so it falls back to 0.
    QTest::newRow("idle above a day") << idle << QStringLiteral("1441") << 0;
}

void TestSettingsTable::readNumber()
{
    QFETCH(QString, name);
    QFETCH(QString, stored);
    QFETCH(int, expected);
    RegistryManager registry;
    Plant(registry, name, stored);
    QCOMPARE(Settings::ReadNumber(registry, FindSetting(name).name), expected);
}

void TestSettingsTable::writeNumberKeepsBounds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("stored");

    const QString width = SettingName::PasswordColumnWidthEntry;
    const QString days = SettingName::ExpiryDatePeriodEntry;
    QTest::newRow("width") << width << 42 << QStringLiteral("42");
    // Writing clamps to the nearest bound: 150 is stored as 100 and 5 as 10.
    QTest::newRow("width too wide") << width << 150 << QStringLiteral("100");
    QTest::newRow("width too narrow") << width << 5 << QStringLiteral("10");
    QTest::newRow("days") << days << 7 << QStringLiteral("7");
    // Negative days clamp to the lower bound 0.
    QTest::newRow("days negative") << days << -3 << QStringLiteral("0");
}

void TestSettingsTable::writeNumberKeepsBounds()
{
    QFETCH(QString, name);
    QFETCH(int, value);
    QFETCH(QString, stored);
    RegistryManager registry;
    QVERIFY(Settings::WriteNumber(registry, FindSetting(name).name, value));
    // The raw stored text shows what was written.
    QCOMPARE(registry.ReadSetting(name), stored);
}

void TestSettingsTable::readHotkey_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QChar>("expected");

    const QString restore = SettingName::RestoreKeyEntry;
    QTest::newRow("letter") << restore << QStringLiteral("K") << QChar(u'K');
    // A lower-case letter counts.
    QTest::newRow("keypad or function key") << restore << QStringLiteral("p") << QChar(u'p');
    QTest::newRow("last character counts") << restore << QStringLiteral("XY") << QChar(u'Y');
    // Only the last character counts, so "ALT + Q" gives Q.
    QTest::newRow("as shown in the dialog") << restore << QStringLiteral("ALT + Q") << QChar(u'Q');
    // The last character must be an unaccented letter; a digit or an accented capital falls back
    // to U.
    QTest::newRow("digit") << restore << QStringLiteral("5") << QChar(u'U');
    QTest::newRow("letter then digit") << restore << QStringLiteral("A5") << QChar(u'U');
    QTest::newRow("accented letter") << restore << QStringLiteral("\u00DC") << QChar(u'U');
    QTest::newRow("empty") << restore << QString() << QChar(u'U');
    QTest::newRow("missing") << restore << Missing << QChar(u'U');
    // The minimize key falls back to D.
    QTest::newRow("minimize missing") << QString(SettingName::MinimizeKeyEntry) << Missing
                                      << QChar(u'D');
}

void TestSettingsTable::readHotkey()
{
    QFETCH(QString, name);
    QFETCH(QString, stored);
    QFETCH(QChar, expected);
    RegistryManager registry;
    Plant(registry, name, stored);
    QCOMPARE(Settings::ReadHotkey(registry, FindSetting(name).name), expected);
}

void TestSettingsTable::writeHotkeyRefusesOtherKeys()
{
    RegistryManager registry;
    QVERIFY(Settings::WriteHotkey(registry, SettingName::MinimizeKeyEntry, u'k'));
    QCOMPARE(registry.ReadSetting(SettingName::MinimizeKeyEntry), QStringLiteral("k"));
    // A digit is refused, and the stored "k" stays.
    QVERIFY(!Settings::WriteHotkey(registry, SettingName::MinimizeKeyEntry, u'5'));
    QCOMPARE(registry.ReadSetting(SettingName::MinimizeKeyEntry), QStringLiteral("k"));
}

void TestSettingsTable::installationDirectory_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");

    QTest::newRow("recorded") << QStringLiteral("/opt/sekrova") << QStringLiteral("/opt/sekrova");
    // An empty or missing entry falls back to the running program's folder.
    QTest::newRow("empty") << QString() << QCoreApplication::applicationDirPath();
    QTest::newRow("missing") << Missing << QCoreApplication::applicationDirPath();
}

void TestSettingsTable::installationDirectory()
{
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    RegistryManager registry;
    Plant(registry, SettingName::InstallationDirectory, stored);
    QCOMPARE(Settings::ReadInstallationDirectory(registry), expected);
}

void TestSettingsTable::firstRunWritesItsValues()
{
    const QString datafile = QStringLiteral("/home/anna/PwdDatabase.skx");
    RegistryManager registry;
    // Set beforehand: ShowPasswordEntry is overwritten with FALSE, while LaunchMinimizedEntry
    // keeps its TRUE.
    QVERIFY(registry.WriteSetting(SettingName::LaunchMinimizedEntry, QStringLiteral("TRUE")));
    QVERIFY(registry.WriteSetting(SettingName::ShowPasswordEntry, QStringLiteral("TRUE")));
    QVERIFY(Settings::WriteFirstRunSettings(registry, datafile));

    const QList<std::pair<QLatin1StringView, QString>> expected{
        {SettingName::StorageFileEntry, datafile},
        {SettingName::ShowUserNameEntry, QStringLiteral("FALSE")},
        {SettingName::ShowPasswordEntry, QStringLiteral("FALSE")},
        {SettingName::LaunchAtStartUpEntry, QStringLiteral("FALSE")},
        {SettingName::RestoreKeyEntry, QStringLiteral("U")},
        {SettingName::MinimizeKeyEntry, QStringLiteral("D")},
        {SettingName::PromptForPasswordEntry, QStringLiteral("TRUE")},
        {SettingName::MakeBackUpFilesEntry, QStringLiteral("TRUE")},
        {SettingName::DescColumnWidthEntry, QStringLiteral("35")},
        {SettingName::UserNameColumnWidthEntry, QStringLiteral("35")},
        {SettingName::PasswordColumnWidthEntry, QStringLiteral("35")},
        {SettingName::ExpiryDatePeriodEntry, QStringLiteral("3")},
        {SettingName::ClipboardClearSecondsEntry, QStringLiteral("10")},
        {SettingName::LockAfterIdleMinutesEntry, QStringLiteral("0")},
        {SettingName::LockOnScreenLockEntry, QStringLiteral("TRUE")},
        // Left as they were.
        {SettingName::LaunchMinimizedEntry, QStringLiteral("TRUE")},
        {SettingName::DescriptionWidthFixedEntry, Missing},
        {SettingName::UserNameWidthFixedEntry, Missing},
        {SettingName::PasswordWidthFixedEntry, Missing},
        {SettingName::InstallationDirectory, Missing},
    };
    for (const auto &[name, text] : expected)
        QCOMPARE(registry.ReadSetting(name), text);
    // No recent file is written.
    QCOMPARE(registry.ReadSettingAt(SettingName::RecentFilesEntry, 0), Missing);
    // 15 settings written plus the kept LaunchMinimizedEntry make 16 groups.
    QCOMPARE(StoredSettings().size(), 16);
}

void TestSettingsTable::repairOnCleanAccount()
{
    RegistryManager registry;
    // On a clean account the repair stores exactly these 12 settings.
    QVERIFY(Settings::RepairSettingsAtStartUp(registry));

    QStringList repaired = StoredSettings();
    repaired.sort();
    QStringList expected{SettingName::ShowUserNameEntry,    SettingName::ShowPasswordEntry,
                         SettingName::LaunchAtStartUpEntry, SettingName::RestoreKeyEntry,
                         SettingName::MinimizeKeyEntry,     SettingName::DescColumnWidthEntry,
                         SettingName::UserNameColumnWidthEntry,
                         SettingName::PasswordColumnWidthEntry,
                         SettingName::ExpiryDatePeriodEntry,
                         SettingName::ClipboardClearSecondsEntry,
                         SettingName::LockAfterIdleMinutesEntry,
                         SettingName::LockOnScreenLockEntry};
    // Both lists are sorted, so the comparison does not depend on group order.
    expected.sort();
    QCOMPARE(repaired, expected);
}

void TestSettingsTable::repair_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("afterRepair");

    const QString show = SettingName::ShowPasswordEntry;
    QTest::newRow("flag missing") << show << Missing << QStringLiteral("FALSE");
    // Well-formed text is kept; missing or ill-formed text is replaced with the fallback.
    QTest::newRow("flag kept") << show << QStringLiteral("TRUE") << QStringLiteral("TRUE");
    QTest::newRow("flag without value") << show << QString() << QStringLiteral("FALSE");
    QTest::newRow("flag in lower case") << show << QStringLiteral("true") << QStringLiteral("FALSE");
    QTest::newRow("launch at start-up missing")
        << QString(SettingName::LaunchAtStartUpEntry) << Missing << QStringLiteral("FALSE");

    const QString restore = SettingName::RestoreKeyEntry;
    QTest::newRow("hotkey missing") << restore << Missing << QStringLiteral("U");
    // Kept, because its last character is a letter, which ReadHotkey reads as Y.
    QTest::newRow("hotkey kept") << restore << QStringLiteral("XY") << QStringLiteral("XY");
    QTest::newRow("hotkey empty") << restore << QString() << QStringLiteral("U");
    QTest::newRow("minimize hotkey digit")
        << QString(SettingName::MinimizeKeyEntry) << QStringLiteral("7") << QStringLiteral("D");

    const QString width = SettingName::UserNameColumnWidthEntry;
    QTest::newRow("width missing") << width << Missing << QStringLiteral("35");
    QTest::newRow("width kept") << width << QStringLiteral("80") << QStringLiteral("80");
    QTest::newRow("width letters") << width << QStringLiteral("abc") << QStringLiteral("35");
    QTest::newRow("days out of bounds")
        << QString(SettingName::ExpiryDatePeriodEntry) << QStringLiteral("150") << QStringLiteral("3");

    QTest::newRow("clipboard delay negative")
        << QString(SettingName::ClipboardClearSecondsEntry) << QStringLiteral("-1") << QStringLiteral("10");
    QTest::newRow("screen lock in lower case")
        << QString(SettingName::LockOnScreenLockEntry) << QStringLiteral("false") << QStringLiteral("TRUE");

    // Not repaired: their readers already give the right meaning to a missing value.
    QTest::newRow("prompt") << QString(SettingName::PromptForPasswordEntry) << Missing << Missing;
    QTest::newRow("backup") << QString(SettingName::MakeBackUpFilesEntry) << Missing << Missing;
    QTest::newRow("minimized") << QString(SettingName::LaunchMinimizedEntry) << Missing << Missing;
    // Not a flag, but left as stored.
    QTest::newRow("width fixed")
        << QString(SettingName::PasswordWidthFixedEntry) << QStringLiteral("x") << QStringLiteral("x");
    // A path setting, which is never repaired.
    QTest::newRow("datafile") << QString(SettingName::StorageFileEntry) << Missing << Missing;
}

void TestSettingsTable::repair()
{
    QFETCH(QString, name);
    QFETCH(QString, stored);
    QFETCH(QString, afterRepair);
    RegistryManager registry;
    Plant(registry, name, stored);
    QVERIFY(Settings::RepairSettingsAtStartUp(registry));
    // The raw text after repair, not its typed meaning.
    QCOMPARE(registry.ReadSetting(name), afterRepair);
}

QTEST_GUILESS_MAIN(TestSettingsTable)
#include "tst_SettingsTable.moc"
