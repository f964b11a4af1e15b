/*
 * Checks the recent-files list kept by RecentFiles against the numbered RecentFilesEntry slots
 * that RegistryManager reads and writes. Each test creates a TemporarySettings before the
 * RegistryManager and RecentFiles. It then drives the list through Update or Load, and compares
 * Paths() with what the slots hold. The tests cover the cap of ten entries, case-insensitive
 * matches of a known path, replacing the newest entry, and loading slots that are empty or have
 * gaps.
 */
#include "TemporarySettings.h"
#include "settings/RegistryManager.h"
#include "settings/SettingsTable.h"
#include "ui/main/RecentFiles.h"

#include <QTest>

class TestRecentFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keepsTheTenNewestInItsSlots()
    {
        TemporarySettings temporary;
        RegistryManager settings;
        RecentFiles recent;
        // Eleven updates push file0 out. The newest, file10, ends up first and file1 is the oldest
        // of the ten kept.
        for (int i = 0; i < 11; ++i)
            recent.Update(QStringLiteral("/data/file%1.skx").arg(i), false, settings);

        QCOMPARE(recent.Paths().size(), 10);
        QCOMPARE(recent.Paths().first(), QStringLiteral("/data/file10.skx"));
        QCOMPARE(recent.Paths().last(), QStringLiteral("/data/file1.skx"));
        // Slot n holds the path at position n of Paths(), so slot 0 is the newest.
        for (int slot = 0; slot < 10; ++slot)
            QCOMPARE(settings.ReadSettingAt(SettingName::RecentFilesEntry, slot), recent.Paths()[slot]);
    }

    void aKnownPathMovesToTheTopSpelledAsOpened()
    {
        TemporarySettings temporary;
        RegistryManager settings;
        RecentFiles recent;
        recent.Update(QStringLiteral("/data/Work.skx"), false, settings);
        recent.Update(QStringLiteral("/data/home.skx"), false, settings);
        // This path differs from the first only in letter case, so it counts as the same file. It
        // moves to the top with its new spelling rather than adding a third entry.
        recent.Update(QStringLiteral("/data/work.SKX"), false, settings);

        QCOMPARE(recent.Paths(), (QStringList{QStringLiteral("/data/work.SKX"), QStringLiteral("/data/home.skx")}));
        // Slots that no path fills read back as the marker "entry_not_set", from slot 2 up to the
        // last slot, 9.
        QCOMPARE(settings.ReadSettingAt(SettingName::RecentFilesEntry, 2), QStringLiteral("entry_not_set"));
        QCOMPARE(settings.ReadSettingAt(SettingName::RecentFilesEntry, 9), QStringLiteral("entry_not_set"));
    }

    void droppingTheNewestReplacesIt()
    {
        TemporarySettings temporary;
        RegistryManager settings;
        RecentFiles recent;
        recent.Update(QStringLiteral("/a.skx"), false, settings);
        recent.Update(QStringLiteral("/b.skx"), false, settings);
        // With the flag true, the new path takes the place of the newest entry /b.skx instead of
        // being pushed above it. That leaves /a.skx second.
        recent.Update(QStringLiteral("/renamed.skx"), true, settings);

        QCOMPARE(recent.Paths(), (QStringList{QStringLiteral("/renamed.skx"), QStringLiteral("/a.skx")}));
    }

    void loadingSkipsEmptySlotsAndClosesGaps()
    {
        TemporarySettings temporary;
        // Slot 1 holds the not-set marker, slots 2 and 3 are absent and slot 4 holds a path. Load
        // keeps the two real paths in slot order and closes the gap.
        QVERIFY(temporary.PlantFile("[RecentFilesEntry]\nValue0=/first.skx\nValue1=entry_not_set\nValue4=/second.skx\n"));
        RegistryManager settings;
        RecentFiles recent;
        recent.Load(settings);

        QCOMPARE(recent.Paths(), (QStringList{QStringLiteral("/first.skx"), QStringLiteral("/second.skx")}));
    }
};

QTEST_GUILESS_MAIN(TestRecentFiles)
#include "tst_RecentFiles.moc"
