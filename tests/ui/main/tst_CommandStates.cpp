/*
 * Checks ComputeCommandStates as a table. Each row gives the row count, the selected index,
 * whether a datafile is loaded and whether a printer exists, then names one control and the state
 * expected for it. A control the computation leaves untouched comes back as an empty optional,
 * which the table writes as -1.
 */
#include "ui/main/CommandStates.h"

#include <QTest>

#include <map>

namespace {

// Maps each control name to its computed state; a control listed twice keeps its last state, and
// one not listed is absent, which fails the lookup in states.
std::map<QString, std::optional<bool>> StatesFor(int rows, int selection, bool loaded, bool printer)
{
    std::map<QString, std::optional<bool>> states;
    // The four values are passed in the order the data columns list them.
    for (const CommandState &state : ComputeCommandStates({rows, selection, loaded, printer}))
        states[state.control] = state.enabled;
    return states;
}

}

class TestCommandStates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void states_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("selection");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<bool>("printer");
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("expected"); // 1 enabled, 0 disabled, -1 left as it is

        // Selection -1 stands for no selected row; with zero rows only adding stays on, and only
        // while a datafile is loaded.
        QTest::newRow("empty: add stays") << 0 << -1 << true << true << "AddEntryButton" << 1;
        QTest::newRow("empty: edit off") << 0 << -1 << true << true << "EditEntryButton" << 0;
        QTest::newRow("empty: find off") << 0 << -1 << true << true << "FindEntryButton" << 0;
        QTest::newRow("empty: send off") << 0 << -1 << true << true << "SendUsernameAndPasswordButton" << 0;
        QTest::newRow("empty: sort off") << 0 << -1 << true << true << "EditSortMenu" << 0;
        QTest::newRow("empty: up off") << 0 << -1 << true << true << "MoveEntryUpButton" << 0;
        QTest::newRow("empty: down off") << 0 << -1 << true << true << "MoveEntryDownButton" << 0;
        QTest::newRow("empty: print off") << 0 << -1 << true << true << "PrintDatabaseButton" << 0;
        QTest::newRow("not loaded: add off") << 0 << -1 << false << true << "AddEntryButton" << 0;
        QTest::newRow("not loaded: password off") << 0 << -1 << false << true << "ChangePasswordMenu" << 0;
        QTest::newRow("one: remove on") << 1 << 0 << true << true << "RightRemoveMenu" << 1;
        QTest::newRow("one: sort off") << 1 << 0 << true << true << "RightSortMenu" << 0;
        QTest::newRow("one: up off") << 1 << 0 << true << true << "MoveEntryUpButton" << 0;
        QTest::newRow("one: down off") << 1 << 0 << true << true << "MoveEntryDownButton" << 0;
        // With three rows the moves depend on the position: row 0 cannot go up, row 2 cannot go
        // down, and row 1 can go both ways.
        QTest::newRow("first: up off") << 3 << 0 << true << true << "MoveEntryUpButton" << 0;
        QTest::newRow("first: down on") << 3 << 0 << true << true << "MoveEntryDownButton" << 1;
        QTest::newRow("middle: up on") << 3 << 1 << true << true << "MoveEntryUpButton" << 1;
        QTest::newRow("middle: down on") << 3 << 1 << true << true << "MoveEntryDownButton" << 1;
        QTest::newRow("last: up on") << 3 << 2 << true << true << "MoveEntryUpButton" << 1;
        QTest::newRow("last: down off") << 3 << 2 << true << true << "MoveEntryDownButton" << 0;
        QTest::newRow("two: sort on") << 2 << 0 << true << true << "EditSortMenu" << 1;
        QTest::newRow("printer: print on") << 3 << 0 << true << true << "PrintDatabaseButton" << 1;
        QTest::newRow("printer: setup on") << 3 << 0 << true << true << "PrintSetupButton" << 1;
        // Without a printer, printing is left as it was rather than switched off, while print
        // setup is turned off.
        QTest::newRow("no printer: print kept") << 3 << 0 << true << false << "PrintDatabaseButton" << -1;
        QTest::newRow("no printer: setup off") << 3 << 0 << true << false << "PrintSetupButton" << 0;
    }
    void states()
    {
        QFETCH(int, rows);
        QFETCH(int, selection);
        QFETCH(bool, loaded);
        QFETCH(bool, printer);
        QFETCH(QString, control);
        QFETCH(int, expected);

        const auto states = StatesFor(rows, selection, loaded, printer);
        const auto found = states.find(control);
        QVERIFY(found != states.end());
        // An engaged optional becomes 1 or 0 and an empty one -1, matching the expected column.
        QCOMPARE(found->second.has_value() ? int(*found->second) : -1, expected);
    }
};

QTEST_GUILESS_MAIN(TestCommandStates)
#include "tst_CommandStates.moc"
