/*
 * Qt Test cases for what the main window shows: action texts and shortcuts, the toolbar's order
 * and icons, the status bar panels, masking of the user name and password, which commands are
 * enabled, and copies of entries. Tests that need data open a copy of basic.dat or empty.dat
 * through StartWith, and the rest only build the fixture. ControlNames flattens a tree of actions
 * into objectNames, so the names listed in the MainCommands table can be compared with the
 * controls the window really has.
 */
#include "MainWindowFixture.h"

#include "settings/SettingsTable.h"
#include "store/PasswordDataHolder.h"
#include "ui/common/LinkedInfoTextBox.h"
#include "ui/main/CommandStates.h"

#include <QAction>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>

namespace {

// The objectNames of the buttons, items and submenus below `actions`.
QStringList ControlNames(const QList<QAction *> &actions)
{
    // Depth first: a submenu adds its own objectName, then the names below it, and separators add
    // nothing.
    QStringList names;
    for (const QAction *action : actions) {
        if (action->isSeparator())
            continue;
        if (const QMenu *menu = action->menu()) {
            names.append(menu->objectName());
            names.append(ControlNames(menu->actions()));
        } else {
            names.append(action->objectName());
        }
    }
    return names;
}

}

class TestMainWindowDisplay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // An empty shortcut column means the action has no key at all.
    void controlsCarryTheirTexts_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shortcut");
        QTest::newRow("exit") << "FileExitMenu" << "&Exit" << "Ctrl+Q";
        QTest::newRow("add") << "EditAddEntryMenu" << "&Add new entry" << "Ctrl+A";
        QTest::newRow("copy user name") << "EditCopyEntryMenu" << "Copy selected entry" << "Ctrl+C";
        QTest::newRow("help") << "HelpHelptopicsMenu" << "&Help topics" << "Ctrl+H";
        QTest::newRow("descending") << "SortDecendingMenu" << "Descending" << "";
    }
    void controlsCarryTheirTexts()
    {
        QFETCH(QString, action);
        QFETCH(QString, text);
        QFETCH(QString, shortcut);
        MainWindowFixture fixture;
        // findChild searches all descendants by objectName; a missing action fails here before it
        // is used.
        const auto *found = fixture.Window().findChild<QAction *>(action);
        QVERIFY(found);
        QCOMPARE(found->text(), text);
        QCOMPARE(found->shortcut().toString(), shortcut);
    }

    void toolBarHasEveryButtonWithItsTooltip()
    {
        MainWindowFixture fixture;
        const auto *toolBar = fixture.Window().findChild<QToolBar *>(QStringLiteral("ToolBar"));
        QStringList names;
        // Separators are written as "|", so the grouping of buttons is compared as well as their
        // order.
        for (const QAction *action : toolBar->actions())
            names.append(action->isSeparator() ? QStringLiteral("|") : action->objectName());
        QCOMPARE(names.join(QLatin1Char(' ')),
                 QStringLiteral("NewDatabaseButton OpenDatabaseButton | PrintDatabaseButton PrintSetupButton | "
                                "AddEntryButton RemoveEntryButton EditEntryButton CopyEntryButton FindEntryButton | "
                                "CopyUserNameButton CopyPasswordButton | MoveEntryUpButton MoveEntryDownButton | "
                                "SendUserNameButton SendPasswordButton SendUsernameAndPasswordButton | CloseButton"));
        QCOMPARE(fixture.Window().findChild<QAction *>(QStringLiteral("SendPasswordButton"))->toolTip(),
                 QStringLiteral("Send password, of the currently selcted entry, to previously selected application."));
        // Every button but the separators must have an icon; the failure message names the button.
        for (const QAction *action : toolBar->actions())
            QVERIFY2(action->isSeparator() || !action->icon().isNull(), qPrintable(action->objectName()));
    }

    void statusBarShowsLabelsUntilAnEntryIsChosen()
    {
        MainWindowFixture fixture;
        // Opened but not shown or clicked, so the panels still hold their bare labels.
        QVERIFY(fixture.StartWith(fixture.CopyFixture(QStringLiteral("basic.dat")), QStringLiteral("kestrel-42")));
        QCOMPARE(fixture.Window().windowTitle(), QStringLiteral("Sekrova - The Safe Storage Of Your Passwords."));
        QCOMPARE(fixture.ListRows(), (QStringList{QStringLiteral("Webmail"), QStringLiteral("Online banking"),
                                                  QStringLiteral("Home router")}));
        QCOMPARE(fixture.Panel("InfoPanel")->text(), QStringLiteral("Info: "));
        QCOMPARE(fixture.Panel("DatafilePanel")->text(), QStringLiteral("Datafile: "));
        QCOMPARE(fixture.Panel("ModifiedPanel")->text(), QStringLiteral("Modified: "));
        // The user name field already has a value before any row is clicked.
        QCOMPARE(fixture.Window().findChild<QLineEdit *>(QStringLiteral("UserNameNonEdit"))->text(), QStringLiteral("j.doe"));

        auto *list = fixture.Window().findChild<QListView *>(QStringLiteral("DescriptionListBox"));
        // Clicks the centre of row 1 through the viewport, the way a user would, instead of
        // calling SelectEntry.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 0)).center());

        QCOMPARE(fixture.Panel("DatafilePanel")->text(), QStringLiteral("basic.dat"));
        QCOMPARE(fixture.Panel("ModifiedPanel")->text(), QStringLiteral("Modified: 02.06.2003, 18:05:12"));
        QCOMPARE(fixture.Window().findChild<QLineEdit *>(QStringLiteral("PasswordNonEdit"))->text(),
                 QStringLiteral("pa55-w0rd"));
        const auto *info = fixture.Window().findChild<LinkedInfoTextBox *>(QStringLiteral("MainInfoRichEdit"));
        // The entry's info text is split into two lines, and only one of them counts as a link.
        QCOMPARE(info->GetInfoLines(),
                 (QStringList{QStringLiteral("https://bank.example.org/"), QStringLiteral("PIN letter arrived 30.05.2003")}));
        QCOMPARE(info->GetLinks().GetCount(), 1);
    }

    // Only the exact text "TRUE" unmasks a field; an empty column writes no setting, so the
    // default, masked, applies.
    void masking_data()
    {
        QTest::addColumn<QString>("showUserName");
        QTest::addColumn<QString>("showPassword");
        QTest::addColumn<bool>("userNameMasked");
        QTest::addColumn<bool>("passwordMasked");
        QTest::newRow("defaults") << "" << "" << true << true;
        QTest::newRow("both shown") << "TRUE" << "TRUE" << false << false;
        QTest::newRow("lower case counts as masked") << "true" << "TRUE" << true << false;
    }
    void masking()
    {
        QFETCH(QString, showUserName);
        QFETCH(QString, showPassword);
        QFETCH(bool, userNameMasked);
        QFETCH(bool, passwordMasked);
        MainWindowFixture fixture;
        QVERIFY(fixture.StartWith(fixture.CopyFixture(QStringLiteral("basic.dat")), QStringLiteral("kestrel-42")));
        if (!showUserName.isEmpty())
            fixture.Settings().WriteSetting(SettingName::ShowUserNameEntry, showUserName);
        if (!showPassword.isEmpty())
            fixture.Settings().WriteSetting(SettingName::ShowPasswordEntry, showPassword);
        // The settings are written after the start, so masking is applied again for them to take
        // effect.
        fixture.Window().ApplyMasking();

        const auto *userName = fixture.Window().findChild<QLineEdit *>(QStringLiteral("UserNameNonEdit"));
        const auto *password = fixture.Window().findChild<QLineEdit *>(QStringLiteral("PasswordNonEdit"));
        QCOMPARE(userName->echoMode() == QLineEdit::Password, userNameMasked);
        QCOMPARE(password->echoMode() == QLineEdit::Password, passwordMasked);
        // The echo mode hides the value but leaves the field's text unchanged.
        QCOMPARE(password->text(), QStringLiteral("h7!kQ2zP")); // masking never changes the value
        // Fixed pitch tells 0 from O and l from I, at the size of the text around it.
        QVERIFY(QFontInfo(password->font()).fixedPitch());
        QCOMPARE(password->font().pointSizeF(), userName->font().pointSizeF());
    }

    // A control missing from the command table would do nothing, and a name in it that the
    // window lacks would leave a command unreachable.
    void everyControlBelongsToOneCommand()
    {
        MainWindowFixture fixture;
        QStringList inTable;
        // Each control name of each command is added once for each time it is listed, so a
        // duplicate in the table also breaks the sorted comparison below.
        for (const MainCommand &command : MainCommands()) {
            for (const char *control : command.controls)
                inTable.append(QLatin1String(control));
        }
        // The toolbar and the entries' context menu, DescriptionMenu.
        QStringList inWindow = ControlNames(fixture.Window().findChild<QToolBar *>(QStringLiteral("ToolBar"))->actions())
            + ControlNames(fixture.Window().findChild<QMenu *>(QStringLiteral("DescriptionMenu"))->actions());
        // The recent files' items are made at run time, each for its own file.
        for (const QAction *menu : fixture.Window().findChild<QMenuBar *>(QStringLiteral("MainMenu"))->actions()) {
            // Top-level menus add only what is below them, not their own names, and RecentMenu is
            // left out whole.
            if (menu->menu()->objectName() != QLatin1String("RecentMenu"))
                inWindow.append(ControlNames(menu->menu()->actions()));
        }
        // The table and the window list controls in different orders, so both lists are sorted
        // first.
        inTable.sort();
        inWindow.sort();
        QCOMPARE(inTable, inWindow);
    }

    // Right after opening, the first of the three rows is current, so only moving down is enabled;
    // selecting row 2, the last, turns that around.
    void commandStatesFollowTheSelection()
    {
        MainWindowFixture fixture;
        QVERIFY(fixture.StartWith(fixture.CopyFixture(QStringLiteral("basic.dat")), QStringLiteral("kestrel-42")));
        const auto enabled = [&fixture](const char *name) {
            return fixture.Window().findChild<QAction *>(QLatin1String(name))->isEnabled();
        };
        QVERIFY(!enabled("MoveEntryUpButton"));
        QVERIFY(enabled("MoveEntryDownButton"));
        fixture.Window().SelectEntry(2);
        QVERIFY(enabled("MoveEntryUpButton"));
        QVERIFY(!enabled("MoveEntryDownButton"));
        QVERIFY(fixture.Window().findChild<QMenu *>(QStringLiteral("EditSortMenu"))->menuAction()->isEnabled());
    }

    void theCurrentRowStaysSelected()
    {
        MainWindowFixture fixture;
        QVERIFY(fixture.StartWith(fixture.CopyFixture(QStringLiteral("basic.dat")), QStringLiteral("kestrel-42")));
        auto *list = fixture.Window().findChild<QListView *>(QStringLiteral("DescriptionListBox"));
        const QPoint row = list->visualRect(list->model()->index(0, 0)).center();
        // A Ctrl+click on the current row must not take its selection away.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, row);
        QVERIFY(list->selectionModel()->isSelected(list->model()->index(0, 0)));
    }

    void emptyDatafileDisablesAllButAdd()
    {
        MainWindowFixture fixture;
        // empty.dat has no entries and opens with its own password.
        QVERIFY(fixture.StartWith(fixture.CopyFixture(QStringLiteral("empty.dat")), QStringLiteral("secret")));
        const auto enabled = [&fixture](const char *name) {
            return fixture.Window().findChild<QAction *>(QLatin1String(name))->isEnabled();
        };
        QVERIFY(fixture.ListRows().isEmpty());
        QVERIFY(enabled("AddEntryButton"));
        QVERIFY(!enabled("EditEntryButton"));
        QVERIFY(!enabled("RemoveEntryButton"));
        QVERIFY(!enabled("CopyPasswordButton"));
        QVERIFY(!enabled("MoveEntryUpButton"));
        QVERIFY(!enabled("MoveEntryDownButton"));
        QVERIFY(!fixture.Window().findChild<QMenu *>(QStringLiteral("RightSortMenu"))->menuAction()->isEnabled());
        QVERIFY(fixture.Window().findChild<QLineEdit *>(QStringLiteral("UserNameNonEdit"))->text().isEmpty());
    }

    void makeEntryCopyKeepsTheSourcePosition()
    {
        MainWindowFixture fixture;
        QVERIFY(fixture.StartWith(fixture.CopyFixture(QStringLiteral("basic.dat")), QStringLiteral("kestrel-42")));
        // MakeEntryCopy gives an empty optional when there is no entry at the index: basic.dat has
        // three rows, 0 to 2, so 3 gives none.
        const auto copy = fixture.Window().MakeEntryCopy(1);
        QVERIFY(copy.has_value());
        QCOMPARE(copy->GetSourcePosition(), 1);
        QCOMPARE(copy->GetExpiryDay(), 37894);
        QCOMPARE(copy->GetInfoLines().size(), 2);
        // The copy's description must match entry 1 in the window's holder.
        QCOMPARE(copy->GetDescription(), fixture.Window().Entries()->Get(1)->GetDescription());
        QVERIFY(!fixture.Window().MakeEntryCopy(3));
    }
};

QTEST_MAIN(TestMainWindowDisplay)
#include "tst_MainWindowDisplay.moc"
