/*
 * Tests KeptLegacyFiles over a RegistryManager with temporary settings. Added paths are stored
 * once each, in cleaned form, one per line in KeepLegacyFilesEntry. Stored text that is not a path
 * list means no paths. A path holding a line break can never be found, and only the newest 200
 * paths are kept.
 */
#include "TemporarySettings.h"

#include "settings/KeptLegacyFiles.h"
#include "settings/RegistryManager.h"
#include "settings/SettingsTable.h"

#include <QTest>

class TestKeptLegacyFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addedPathsAreKeptAndNoOthers()
    {
        TemporarySettings temporary;
        RegistryManager registry;
        QVERIFY(!KeptLegacyFiles::Contains(registry, QStringLiteral("/home/a/PwdDatabase.skx")));

        QVERIFY(KeptLegacyFiles::Add(registry, QStringLiteral("/home/a/PwdDatabase.skx")));
        // Stored as /home/a/Other.skx, as the lookups and the stored text below show.
        QVERIFY(KeptLegacyFiles::Add(registry, QStringLiteral("/home/a/../a/Other.skx")));
        // Adding a duplicate succeeds but adds no second line.
        QVERIFY(KeptLegacyFiles::Add(registry, QStringLiteral("/home/a/PwdDatabase.skx")));

        QVERIFY(KeptLegacyFiles::Contains(registry, QStringLiteral("/home/a/PwdDatabase.skx")));
        QVERIFY(KeptLegacyFiles::Contains(registry, QStringLiteral("/home/a/Other.skx")));
        // Matches whole paths only, not a prefix.
        QVERIFY(!KeptLegacyFiles::Contains(registry, QStringLiteral("/home/a/PwdDatabase")));
        // Lines keep the order of first addition.
        QCOMPARE(registry.ReadSetting(SettingName::KeepLegacyFilesEntry),
                 QStringLiteral("/home/a/PwdDatabase.skx\n/home/a/Other.skx"));
    }

    void oddStoredValuesReadAsNoPaths_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty") << QString();
        QTest::newRow("blank lines") << QStringLiteral("\n\n");
        QTest::newRow("not a path") << QStringLiteral("TRUE");
    }

    void oddStoredValuesReadAsNoPaths()
    {
        QFETCH(QString, stored);
        TemporarySettings temporary;
        RegistryManager registry;
        registry.WriteSetting(SettingName::KeepLegacyFilesEntry, stored);

        QVERIFY(!KeptLegacyFiles::Contains(registry, QStringLiteral("/home/a/PwdDatabase.skx")));
        QVERIFY(KeptLegacyFiles::Add(registry, QStringLiteral("/home/a/PwdDatabase.skx")));
        QVERIFY(KeptLegacyFiles::Contains(registry, QStringLiteral("/home/a/PwdDatabase.skx")));
    }

    void aNameWithALineBreakIsNeverKept()
    {
        TemporarySettings temporary;
        RegistryManager registry;
        // Add reports success, yet neither half nor the whole is found afterwards.
        QVERIFY(KeptLegacyFiles::Add(registry, QStringLiteral("/home/a/x\n/home/a/y.skx")));

        QVERIFY(!KeptLegacyFiles::Contains(registry, QStringLiteral("/home/a/y.skx")));
        QVERIFY(!KeptLegacyFiles::Contains(registry, QStringLiteral("/home/a/x\n/home/a/y.skx")));
    }

    void theOldestPathsGoBeyondTheLimit()
    {
        TemporarySettings temporary;
        RegistryManager registry;
        // 201 additions, one past the 200 kept: /f/0.skx is dropped and /f/1.skx through
        // /f/200.skx remain.
        for (int i = 0; i < 201; ++i)
            QVERIFY(KeptLegacyFiles::Add(registry, QStringLiteral("/f/%1.skx").arg(i)));

        QVERIFY(!KeptLegacyFiles::Contains(registry, QStringLiteral("/f/0.skx")));
        QVERIFY(KeptLegacyFiles::Contains(registry, QStringLiteral("/f/1.skx")));
        QVERIFY(KeptLegacyFiles::Contains(registry, QStringLiteral("/f/200.skx")));
    }
};

QTEST_GUILESS_MAIN(TestKeptLegacyFiles)
#include "tst_KeptLegacyFiles.moc"
