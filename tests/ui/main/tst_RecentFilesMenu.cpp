/*
 * Checks that the main window's "Recent" menu shows paths containing ampersands literally rather
 * than turning them into keyboard mnemonics. One path is stored in slot 0 beforehand and a second
 * is opened at start-up, so the menu has exactly two items to inspect.
 */
#include "MainWindowFixture.h"

#include "settings/SettingsTable.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QTest>

// The "Recent" menu shows each path as it is.
class TestRecentFilesMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ampersandsAreShownNotShortcuts()
    {
        MainWindowFixture fixture;
        // Holds both a doubled and a single ampersand, so the menu must not rely on either escaped
        // form.
        const QString older = QStringLiteral("/data/R&&D/a&b.skx");
        fixture.Settings().WriteSettingAt(SettingName::RecentFilesEntry, 0, older);
        const QString current = fixture.CopyFixture(QStringLiteral("basic.dat"), QStringLiteral("Tom & Jerry.skx"));
        // Opening this file puts its path above the one stored in slot 0.
        QVERIFY(fixture.StartWith(current, QStringLiteral("kestrel-42")));

        const QList<QAction *> items = fixture.Window().findChild<QMenu *>(QStringLiteral("RecentMenu"))->actions();
        QCOMPARE(items.size(), 2);
        const QStringList paths{current, older};
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(items[i]->iconText(), paths[i]);
            // The item text must yield no mnemonic, so no ampersand is left acting as a shortcut
            // marker.
            QVERIFY(QKeySequence::mnemonic(items[i]->text()).isEmpty());
        }
    }
};

QTEST_MAIN(TestRecentFilesMenu)
#include "tst_RecentFilesMenu.moc"
