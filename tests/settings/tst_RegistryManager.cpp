/*
 * Tests RegistryManager's text store over temporary settings that init recreates for every test
 * function. Each setting is a group named after it, with key Value for the plain value and
 * Value<i> for indexed slots. RawValue reads the file directly to check this layout. An absent
 * group reads as NotPresentMarker, an absent or empty key inside a present group reads as empty,
 * and any typed or list value reads as the marker. A failed write returns false, and a partly
 * broken file keeps its readable entries.
 */
#include "TemporarySettings.h"

#include "settings/RegistryManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTest>

#include <memory>

namespace {

// The text that reads return for a setting with no stored plain text.
const QString Marker = RegistryManager::NotPresentMarker;

// Reads straight from the settings file, bypassing the store.
QVariant RawValue(const QString &key)
{
    // Uses the same maker and product as the store, so with TemporarySettings in place it opens
    // the redirected file.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, RegistryManager::ProgramMaker,
                     RegistryManager::ProgramProduct)
        .value(key);
}

}

class TestRegistryManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void markerIsThirtySevenLetters();
    void cleanAccountReadsMarkerAndCreatesNothing();
    void writtenTextReadsBack_data();
    void writtenTextReadsBack();
    void storedFileReads_data();
    void storedFileReads();
    void partlyUnreadableFileKeepsWhatItCan();
    void unreadableSettingsReadAsMarker();
    void failedWriteIsReported();

private:
    std::unique_ptr<TemporarySettings> m_settings;
};

void TestRegistryManager::init()
{
    m_settings = std::make_unique<TemporarySettings>();
    // If the temporary folder could not be made, the test function fails here before touching any
    // settings.
    QVERIFY(m_settings->IsValid());
}

void TestRegistryManager::cleanup()
{
    m_settings.reset();
}

void TestRegistryManager::markerIsThirtySevenLetters()
{
    QCOMPARE(Marker.size(), 37);
    // The failure message shows the whole marker.
    for (const QChar c : Marker)
        QVERIFY2(c.isLetter(), qPrintable(Marker));
}

void TestRegistryManager::cleanAccountReadsMarkerAndCreatesNothing()
{
    // A const reader, so reading needs no write access.
    const RegistryManager registry;
    QCOMPARE(registry.ReadSetting(QStringLiteral("ShowPasswordEntry")), Marker);
    QCOMPARE(registry.ReadSettingAt(QStringLiteral("RecentFilesEntry"), 0), Marker);
    // Reading a missing setting creates no settings file.
    QVERIFY(!QFileInfo::exists(m_settings->ProgramSettingsFile()));
}

void TestRegistryManager::writtenTextReadsBack_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("path") << QStringLiteral("/home/anna/PwdDatabase.skx");
    QTest::newRow("empty") << QString();
    QTest::newRow("commas and quotes") << QStringLiteral("/a, b/\"c\".skx");
    QTest::newRow("backslashes") << QStringLiteral("C:\\Users\\anna\\PwdDatabase.skx");
    // QSettings writes typed values with this syntax, so plain text that looks like it must be
    // escaped on write to read back unchanged.
    QTest::newRow("looks like a typed value") << QStringLiteral("@ByteArray(TRUE)");
    QTest::newRow("non-ASCII") << QStringLiteral("/home/Zo\u00EB/\u00A7 caf\u00E9.skx");
    // The line break must survive the INI escaping.
    QTest::newRow("line break") << QStringLiteral("one\r\ntwo");
}

// Also fixes the layout: "<name>/Value" and "<name>/Value<i>", the index without leading zeros.
void TestRegistryManager::writtenTextReadsBack()
{
    QFETCH(QString, text);
    RegistryManager writer;
    QVERIFY(writer.WriteSetting(QStringLiteral("StorageFileEntry"), text));
    QVERIFY(writer.WriteSettingAt(QStringLiteral("RecentFilesEntry"), 3, text));
    // Slot 10 checks that a two-digit index is written as "10".
    QVERIFY(writer.WriteSettingAt(QStringLiteral("RecentFilesEntry"), 10, text));

    const RegistryManager reader;
    QCOMPARE(reader.ReadSetting(QStringLiteral("StorageFileEntry")), text);
    QCOMPARE(reader.ReadSettingAt(QStringLiteral("RecentFilesEntry"), 3), text);
    QCOMPARE(RawValue(QStringLiteral("StorageFileEntry/Value")).toString(), text);
    QCOMPARE(RawValue(QStringLiteral("RecentFilesEntry/Value3")).toString(), text);
    QCOMPARE(RawValue(QStringLiteral("RecentFilesEntry/Value10")).toString(), text);
    // No zero-padded key exists.
    QVERIFY(!RawValue(QStringLiteral("RecentFilesEntry/Value03")).isValid());
}

void TestRegistryManager::storedFileReads_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("slot"); // -1: the plain value
    QTest::addColumn<QString>("expected");

    const QString empty;
    QTest::newRow("plain text") << QByteArray("[ShowPasswordEntry]\nValue=TRUE\n") << -1
                                << QStringLiteral("TRUE");
    QTest::newRow("slot text") << QByteArray("[ShowPasswordEntry]\nValue2=x\n") << 2
                               << QStringLiteral("x");
    // The group is absent, so the read gives the marker.
    QTest::newRow("other setting only") << QByteArray("[ShowUserNameEntry]\nValue=TRUE\n") << -1
                                        << Marker;
    // The group is present without its key, so the read gives empty, not the marker.
    QTest::newRow("group without the value") << QByteArray("[ShowPasswordEntry]\nOther=1\n") << -1
                                             << empty;
    QTest::newRow("slots but no plain value") << QByteArray("[ShowPasswordEntry]\nValue0=a\n") << -1
                                              << empty;
    QTest::newRow("missing slot") << QByteArray("[ShowPasswordEntry]\nValue0=a\n") << 1 << empty;
    QTest::newRow("empty value") << QByteArray("[ShowPasswordEntry]\nValue=\n") << -1 << empty;
    QTest::newRow("byte array") << QByteArray("[ShowPasswordEntry]\nValue=@ByteArray(TRUE)\n") << -1
                                << Marker;
    // In INI, a comma-separated value reads as a list, not text.
    QTest::newRow("list") << QByteArray("[ShowPasswordEntry]\nValue=TRUE, FALSE\n") << -1 << Marker;
    QTest::newRow("rectangle") << QByteArray("[ShowPasswordEntry]\nValue=@Rect(1 2 3 4)\n") << -1
                               << Marker;
    QTest::newRow("typed slot") << QByteArray("[ShowPasswordEntry]\nValue4=@ByteArray(x)\n") << 4
                                << Marker;
    // A group in lower case counts as absent.
    QTest::newRow("names are case-sensitive") << QByteArray("[showpasswordentry]\nValue=TRUE\n")
                                              << -1 << Marker;
}

void TestRegistryManager::storedFileReads()
{
    QFETCH(QByteArray, file);
    QFETCH(int, slot);
    QFETCH(QString, expected);
    QVERIFY(m_settings->PlantFile(file));

    const RegistryManager registry;
    const QString name = QStringLiteral("ShowPasswordEntry");
    QCOMPARE(slot < 0 ? registry.ReadSetting(name) : registry.ReadSettingAt(name, slot), expected);
}

void TestRegistryManager::partlyUnreadableFileKeepsWhatItCan()
{
    // Garbage lines and a broken header come before the good group.
    QVERIFY(m_settings->PlantFile("garbage\n[[broken\n[ShowPasswordEntry]\nValue=TRUE\n"));
    RegistryManager registry;
    QCOMPARE(registry.ReadSetting(QStringLiteral("ShowPasswordEntry")), QStringLiteral("TRUE"));
    // The write rewrites the file, and the good entry must survive it.
    QVERIFY(registry.WriteSetting(QStringLiteral("ShowUserNameEntry"), QStringLiteral("FALSE")));
    QCOMPARE(registry.ReadSetting(QStringLiteral("ShowPasswordEntry")), QStringLiteral("TRUE"));
    QCOMPARE(registry.ReadSetting(QStringLiteral("ShowUserNameEntry")), QStringLiteral("FALSE"));
}

void TestRegistryManager::unreadableSettingsReadAsMarker()
{
    // A folder where the settings file should be cannot be read.
    QVERIFY(QDir().mkpath(m_settings->ProgramSettingsFile()));
    const RegistryManager registry;
    QCOMPARE(registry.ReadSetting(QStringLiteral("ShowPasswordEntry")), Marker);
}

void TestRegistryManager::failedWriteIsReported()
{
    // A file where the maker's folder should be: nothing can be stored below it.
    const QString makerFolder = QFileInfo(m_settings->ProgramSettingsFile()).path();
    QVERIFY(QDir().mkpath(QFileInfo(makerFolder).path()));
    // An empty regular file takes the folder's place, so no folder can be created there.
    QFile blocker(makerFolder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    RegistryManager registry;
    QVERIFY(!registry.WriteSetting(QStringLiteral("ShowPasswordEntry"), QStringLiteral("TRUE")));
    QVERIFY(!registry.WriteSettingAt(QStringLiteral("RecentFilesEntry"), 0, QStringLiteral("x")));
    // The failed write leaves nothing readable behind.
    QCOMPARE(registry.ReadSetting(QStringLiteral("ShowPasswordEntry")), Marker);
}

QTEST_GUILESS_MAIN(TestRegistryManager)
#include "tst_RegistryManager.moc"
