/*
 * Qt Test cases that drive the main window's entry commands (add, edit, remove, copy, move, sort
 * and copying to the clipboard) and check both the visible list and the datafile as read back
 * through Reopen. Each case starts a MainWindowFixture over a datafile, either written by
 * WriteDatafile from entry descriptions or copied from a named fixture. Dialog handlers are queued
 * with Dialogs().Then and message-box answers with QueueAnswer before the command is triggered, so
 * they are in place when the command opens its dialog or box. The results are then compared
 * through ListRows, SelectedRow, ShownUserName and the stored entries, and the file's bytes before
 * and after show that cancelled or refused commands wrote nothing.
 */
#include "EntryTesting.h"
#include "MainWindowFixture.h"

#include "platform/MessageBoxes.h"
#include "settings/SettingsTable.h"
#include "store/ExpiryDay.h"
#include "store/ModificationStamp.h"
#include "store/PasswordDataHolder.h"

#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QListView>
#include <QTest>

using MessageBoxes::Answer;
using MessageBoxes::Testing::QueueAnswer;
using MessageBoxes::Testing::Shown;
using MessageBoxes::Testing::ShownBox;

namespace {

// Password for every datafile that StartedWith writes, and the one Reopen needs to read those
// files back.
const QByteArray kPassword = "pw";

// "A,B,C" as a list; "" as none.
QStringList Names(const char *commaSeparated)
{
    // SkipEmptyParts makes "" an empty list rather than a list holding one empty string, which the
    // "only entry" remove row relies on.
    return QString::fromLatin1(commaSeparated).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// Converts texts to Latin-1 byte arrays, the form GetInfoLines returns, so expected info lines can
// be compared with stored ones directly.
QList<QByteArray> Lines(const QStringList &texts)
{
    QList<QByteArray> lines;
    for (const QString &text : texts)
        lines.append(text.toLatin1());
    return lines;
}

}

class TestEntryCommands : public QObject
{
    Q_OBJECT

private:
    // A window over a datafile with entries of these descriptions (see TestEntry).
    static std::unique_ptr<MainWindowFixture> StartedWith(const QList<TestEntry> &entries)
    {
        // Returns nullptr when either writing or starting fails, so every caller QVERIFYs the
        // pointer before using it. The datafile lives at PathOf inside the fixture.
        auto fixture = std::make_unique<MainWindowFixture>();
        const QString path = fixture->PathOf(QStringLiteral("test.skx"));
        if (!WriteDatafile(path, kPassword, entries) || !fixture->StartWith(path, QString::fromLatin1(kPassword)))
            return nullptr;
        return fixture;
    }

    // Each description becomes a TestEntry with only its description given. The remove, move and
    // sort tests expect each such entry's user name to read as its description followed by
    // "-user".
    static std::unique_ptr<MainWindowFixture> StartedWith(const QStringList &descriptions)
    {
        QList<TestEntry> entries;
        for (const QString &description : descriptions)
            entries.append({description});
        return StartedWith(entries);
    }

    // Starts from a copy of the named fixture datafile opened with its own password, and returns
    // nullptr on failure.
    static std::unique_ptr<MainWindowFixture> StartedWithFixture(const char *name, const char *password)
    {
        auto fixture = std::make_unique<MainWindowFixture>();
        if (!fixture->StartWith(fixture->CopyFixture(QLatin1String(name)), QLatin1String(password)))
            return nullptr;
        return fixture;
    }

private Q_SLOTS:
    // A selectedBefore of -1 skips selecting anything. In the second row the selection keeps row 3
    // and so shows whichever entry the insertion at row 0 pushed into it; in the first row the new
    // entry is the only one, so row 0 shows "new-user".
    void add_data()
    {
        QTest::addColumn<QString>("datafile");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("selectedBefore");
        QTest::addColumn<QDate>("expiry");
        QTest::addColumn<int>("rowsAfter");
        QTest::addColumn<QString>("shownAfter");
        QTest::newRow("into an empty datafile, no expiry date")
            << "empty.dat" << "secret" << -1 << QDate() << 1 << "new-user";
        QTest::newRow("row 3 selected, with an expiry date")
            << "big.dat" << "chunky-bacon" << 3 << QDate(2027, 3, 1) << 46 << "user02";
    }
    void add()
    {
        QFETCH(QString, datafile);
        QFETCH(QString, password);
        QFETCH(int, selectedBefore);
        QFETCH(QDate, expiry);
        QFETCH(int, rowsAfter);
        QFETCH(QString, shownAfter);
        MainWindowFixture fixture;
        const QString path = fixture.CopyFixture(datafile);
        QVERIFY(fixture.StartWith(path, password));
        // The new entry takes its warning period from this setting, which is checked as 5 further
        // down.
        fixture.Settings().WriteSetting(SettingName::ExpiryDatePeriodEntry, QStringLiteral("5"));
        if (selectedBefore >= 0)
            fixture.Window().SelectEntry(selectedBefore);
        QString caption;
        const auto fill = FillEditor({QStringLiteral("New one"), QStringLiteral("new-user"), QStringLiteral("new-pw"),
                                      {QStringLiteral("first line"), QStringLiteral("see www.example.org")}, expiry});
        // The caption is captured by reference to be read after the click, and fill is captured by
        // value so the handler owns its copy.
        fixture.Dialogs().Then([&caption, fill](QDialog *editor) {
            caption = editor->windowTitle();
            fill(editor);
        });

        fixture.Window().AddEntryButtonClick();

        QCOMPARE(caption, QStringLiteral("Add new entry."));
        QCOMPARE(fixture.ListRows().size(), rowsAfter);
        // The new entry goes to row 0 whatever was selected before.
        QCOMPARE(fixture.ListRows().first(), QStringLiteral("New one"));
        // qMax maps "nothing selected" (-1) to row 0, so an add into an empty list selects the new
        // entry.
        QCOMPARE(SelectedRow(fixture.Window()), qMax(selectedBefore, 0));
        QCOMPARE(ShownUserName(fixture.Window()), shownAfter);
        // The session must outlive stored and entry, which refer into it.
        const auto session = Reopen(path, password.toLatin1());
        const PasswordDataHolder &stored = session->Entries();
        QCOMPARE(stored.GetCount(), rowsAfter);
        const PasswordData &entry = *stored.Get(0);
        QCOMPARE(entry.GetDescription(), "New one");
        QCOMPARE(entry.GetUserName(), "new-user");
        QCOMPARE(entry.GetPassword(), "new-pw");
        QCOMPARE(entry.GetInfoLines(), Lines({QStringLiteral("first line"), QStringLiteral("see www.example.org")}));
        // An invalid QDate in the editor must be stored as kNoExpiryDate, not as a converted day.
        QCOMPARE(entry.GetExpiryDay(), expiry.isValid() ? ExpiryDayFromDate(expiry) : PasswordData::kNoExpiryDate);
        QVERIFY(!entry.IsReported());
        QCOMPARE(entry.GetWarningPeriod(), 5);
        // The stamp comes from the fixture's fake clock, so it can be compared exactly.
        QCOMPARE(QString::fromLatin1(entry.GetModificationText()), ModificationStamp(fixture.Time().now));
    }

    // Each row leaves one required field empty. With all three empty, only the first missing
    // field, the description, is named in the warning.
    void addWithAnEmptyFieldSavesNothing_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("complaint");
        QTest::newRow("description") << "" << "u" << "p" << "No description specified";
        QTest::newRow("user name") << "d" << "" << "p" << "No user name specified";
        QTest::newRow("password") << "d" << "u" << "" << "No password specified";
        QTest::newRow("all three, the first is named") << "" << "" << "" << "No description specified";
    }
    void addWithAnEmptyFieldSavesNothing()
    {
        QFETCH(QString, description);
        QFETCH(QString, userName);
        QFETCH(QString, password);
        QFETCH(QString, complaint);
        const auto fixture = StartedWith(Names("Alpha,Beta"));
        QVERIFY(fixture);
        fixture->Window().SelectEntry(1);
        const QByteArray before = FileBytes(fixture->Window().DatafilePath());
        fixture->Dialogs().Then(FillEditor({description, userName, password, {}, {}}));
        // Answers the warning box, which would otherwise have no queued answer.
        QueueAnswer(Answer::Ok);

        fixture->Window().AddEntryButtonClick();

        // Exactly one warning box is shown, with that title, icon and Ok button.
        QCOMPARE(Shown(), (QList<ShownBox>{{QStringLiteral("Input(s) missing!"), complaint,
                                            MessageBoxes::Icon::Warning, MessageBoxes::Buttons::Ok}}));
        QCOMPARE(fixture->ListRows(), Names("Alpha,Beta"));
        // The selection and list are unchanged, and byte equality proves the file was not
        // rewritten.
        QCOMPARE(SelectedRow(fixture->Window()), 1);
        QCOMPARE(FileBytes(fixture->Window().DatafilePath()), before);
    }

    // Cancelling the add shows no box, adds no row and leaves the datafile byte for byte as it
    // was.
    void addCancelledSavesNothing()
    {
        const auto fixture = StartedWith(Names("Alpha"));
        QVERIFY(fixture);
        const QByteArray before = FileBytes(fixture->Window().DatafilePath());
        fixture->Dialogs().Then(FillEditor({QStringLiteral("d"), QStringLiteral("u"), QStringLiteral("p"), {}, {}},
                                           "CancelButton"));

        fixture->Window().AddEntryButtonClick();

        QVERIFY(Shown().isEmpty());
        QCOMPARE(fixture->ListRows(), QStringList{QStringLiteral("Alpha")});
        QCOMPARE(FileBytes(fixture->Window().DatafilePath()), before);
    }

    // Moving the expiry date by one day clears the entry's reported flag, and leaving it alone
    // keeps the flag. Empty fields, refused on add, are accepted on edit.
    void edit_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("dayShift");
        QTest::addColumn<bool>("reportedAfter");
        QTest::newRow("date untouched keeps the reported flag") << "Second" << "new-user" << "new-pw" << 0 << true;
        QTest::newRow("date moved clears the reported flag") << "Second" << "new-user" << "new-pw" << 1 << false;
        QTest::newRow("empty fields are accepted") << "" << "" << "" << 0 << true;
    }
    void edit()
    {
        QFETCH(QString, description);
        QFETCH(QString, userName);
        QFETCH(QString, password);
        QFETCH(int, dayShift);
        QFETCH(bool, reportedAfter);
        const qint32 expiryDay = ExpiryDayFromDate(QDate(2026, 11, 20));
        // Only Second carries an expiry date, a set reported flag and a warning period of 7, so
        // the test can see which of these the edit keeps.
        const auto fixture = StartedWith(QList<TestEntry>{
            {QStringLiteral("First")}, {QStringLiteral("Second"), expiryDay, true, 7}, {QStringLiteral("Third")}});
        QVERIFY(fixture);
        fixture->Window().SelectEntry(1);
        QString caption;
        QDate shownDate;
        // The picker's date is read before it is shifted so the test can check that the editor
        // loaded the stored date. The text fields are then filled and SaveButton clicked.
        fixture->Dialogs().Then([&, dayShift](QDialog *editor) {
            caption = editor->windowTitle();
            auto *picker = editor->findChild<QDateEdit *>(QStringLiteral("ExpiryDatePicker"));
            shownDate = picker->date();
            picker->setDate(picker->date().addDays(dayShift));
            FillEditor({description, userName, password, {}, {}}, "SaveButton")(editor);
        });

        // EditSelectedEntry returns true when the editor was saved; the cancel test below expects
        // false.
        QVERIFY(fixture->Window().EditSelectedEntry());

        QCOMPARE(caption, QStringLiteral("Change data for entry."));
        QCOMPARE(shownDate, QDate(2026, 11, 20));
        // The edited description replaces row 1 in place, and the neighbours keep their rows.
        QCOMPARE(fixture->ListRows(), (QStringList{QStringLiteral("First"), description, QStringLiteral("Third")}));
        QCOMPARE(SelectedRow(fixture->Window()), 1);
        QCOMPARE(ShownUserName(fixture->Window()), userName);
        const auto session = Reopen(fixture->Window().DatafilePath(), kPassword);
        const PasswordDataHolder &stored = session->Entries();
        QCOMPARE(Descriptions(stored), fixture->ListRows());
        const PasswordData &entry = *stored.Get(1);
        QCOMPARE(entry.GetUserName(), userName.toLatin1());
        QCOMPARE(entry.GetPassword(), password.toLatin1());
        // The handler passes no info lines, and the test expects the lines Second was written with
        // to remain.
        QCOMPARE(entry.GetInfoLines(), Lines({QStringLiteral("About Second")}));
        // A shift of 1 stores the day after the original, and a shift of 0 stores it unchanged.
        QCOMPARE(entry.GetExpiryDay(), expiryDay + dayShift);
        QCOMPARE(entry.IsReported(), reportedAfter);
        QCOMPARE(entry.GetWarningPeriod(), 3); // the setting, not the entry's old period
    }

    void editCancelledChangesNothing()
    {
        const auto fixture = StartedWith(Names("Alpha,Beta"));
        QVERIFY(fixture);
        fixture->Window().SelectEntry(1);
        const QByteArray before = FileBytes(fixture->Window().DatafilePath());
        fixture->Dialogs().Then(FillEditor({QStringLiteral("changed"), {}, {}, {}, {}}, "CancelButton"));

        // Cancel makes EditSelectedEntry return false, and the datafile bytes stay equal.
        QVERIFY(!fixture->Window().EditSelectedEntry());

        QCOMPARE(fixture->ListRows(), Names("Alpha,Beta"));
        QCOMPARE(FileBytes(fixture->Window().DatafilePath()), before);
    }

    // After a removal the same row index stays selected when it still exists, otherwise the row
    // above it; removing the last entry leaves nothing selected (-1). Answering No keeps
    // everything.
    void remove_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("rowsAfter");
        QTest::addColumn<int>("selectedAfter");
        const QStringList abc = Names("A,B,C");
        QTest::newRow("row 0, the new row 0 is selected") << abc << 0 << true << Names("B,C") << 0;
        QTest::newRow("last row, the one above is selected") << abc << 2 << true << Names("A,B") << 1;
        QTest::newRow("the only entry") << Names("A") << 0 << true << Names("") << -1;
        QTest::newRow("answered No") << abc << 1 << false << abc << 1;
    }
    void remove()
    {
        QFETCH(QStringList, entries);
        QFETCH(int, selected);
        QFETCH(bool, yes);
        QFETCH(QStringList, rowsAfter);
        QFETCH(int, selectedAfter);
        const auto fixture = StartedWith(entries);
        QVERIFY(fixture);
        fixture->Window().SelectEntry(selected);
        const QByteArray before = FileBytes(fixture->Window().DatafilePath());
        // The confirmation box takes this queued answer.
        QueueAnswer(yes ? Answer::Yes : Answer::No);

        // RemoveSelectedEntry reports whether the entry was removed, which follows the answer.
        QCOMPARE(fixture->Window().RemoveSelectedEntry(), yes);

        // The confirmation is shown whatever the answer.
        QCOMPARE(Shown(), (QList<ShownBox>{{QStringLiteral("Removal confirmation!"),
                                            QStringLiteral("Are you sure you want to delete the selected entry?"),
                                            MessageBoxes::Icon::Information, MessageBoxes::Buttons::YesNo}}));
        QCOMPARE(fixture->ListRows(), rowsAfter);
        QCOMPARE(SelectedRow(fixture->Window()), selectedAfter);
        // With no selection the user name field is expected to be empty.
        QCOMPARE(ShownUserName(fixture->Window()),
                 selectedAfter < 0 ? QString() : rowsAfter[selectedAfter] + QStringLiteral("-user"));
        QCOMPARE(Descriptions(Reopen(fixture->Window().DatafilePath(), kPassword)->Entries()), rowsAfter);
        // On No, byte equality proves nothing was written. On Yes only the reread descriptions are
        // checked.
        if (!yes)
            QCOMPARE(FileBytes(fixture->Window().DatafilePath()), before);
    }

    void copyEntryLeavesTheExpiryDateBehind()
    {
        // basic.dat opens with three rows, as the clipboard tests below also expect.
        const auto fixture = StartedWithFixture("basic.dat", "kestrel-42");
        QVERIFY(fixture);
        fixture->Window().SelectEntry(1);
        QVERIFY(IsMasked(fixture->Window()));

        // The copy is inserted at the selected row above its original, and the selection stays on
        // row 1, now the copy.
        Trigger(fixture->Window(), "RightCopyMenu");

        QCOMPARE(fixture->ListRows(), (QStringList{QStringLiteral("Webmail"), QStringLiteral("Copy of Online banking"),
                                                   QStringLiteral("Online banking"), QStringLiteral("Home router")}));
        QCOMPARE(SelectedRow(fixture->Window()), 1);
        const auto session = Reopen(fixture->Window().DatafilePath(), "kestrel-42");
        const PasswordDataHolder &stored = session->Entries();
        QCOMPARE(Descriptions(stored), fixture->ListRows());
        const PasswordData &copy = *stored.Get(1);
        const PasswordData &original = *stored.Get(2);
        QCOMPARE(copy.GetUserName(), "40012345");
        QCOMPARE(copy.GetPassword(), "pa55-w0rd");
        QCOMPARE(copy.GetInfoLines(), original.GetInfoLines());
        // The copy gets no expiry date, a set reported flag and a warning period of -1, while the
        // original keeps its stored day and period of 7.
        QCOMPARE(copy.GetExpiryDay(), PasswordData::kNoExpiryDate);
        QVERIFY(copy.IsReported());
        QCOMPARE(copy.GetWarningPeriod(), -1);
        QVERIFY(copy.GetModificationText().startsWith("Modified: "));
        QCOMPARE(original.GetExpiryDay(), 37894);
        QCOMPARE(original.GetWarningPeriod(), 7);
    }

    // Moving past either edge changes nothing and leaves the selection where it was. Otherwise the
    // selection follows the moved entry.
    void move_data()
    {
        QTest::addColumn<bool>("up");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QStringList>("rowsAfter");
        QTest::addColumn<int>("selectedAfter");
        QTest::newRow("up from the middle") << true << 1 << Names("B,A,C") << 0;
        QTest::newRow("up from the top") << true << 0 << Names("A,B,C") << 0;
        QTest::newRow("down from the middle") << false << 1 << Names("A,C,B") << 2;
        QTest::newRow("down from the bottom") << false << 2 << Names("A,B,C") << 2;
    }
    void move()
    {
        QFETCH(bool, up);
        QFETCH(int, selected);
        QFETCH(QStringList, rowsAfter);
        QFETCH(int, selectedAfter);
        const auto fixture = StartedWith(Names("A,B,C"));
        QVERIFY(fixture);
        fixture->Window().SelectEntry(selected);

        if (up)
            fixture->Window().MoveEntryUpButtonClick();
        else
            fixture->Window().MoveEntryDownButtonClick();

        QCOMPARE(fixture->ListRows(), rowsAfter);
        QCOMPARE(SelectedRow(fixture->Window()), selectedAfter);
        // The shown user name is that of the entry now under the selection.
        QCOMPARE(ShownUserName(fixture->Window()), rowsAfter[selectedAfter] + QStringLiteral("-user"));
        QCOMPARE(Descriptions(Reopen(fixture->Window().DatafilePath(), kPassword)->Entries()), rowsAfter);
    }

    void sort_data()
    {
        // Descriptions that differ only in case are told apart by their user names, so the stored
        // order of entries can be checked exactly.
        QTest::addColumn<QStringList>("descriptions");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("usersAfter");
        // Case is ignored and equal keys keep their order.
        QTest::newRow("ascending") << Names("b,A,a") << "SortAscendingMenu" << Names("A-user,a-user,b-user");
        // "A" and "a" compare equal, so they keep their written order both ascending and
        // descending.
        QTest::newRow("descending") << Names("b,A,a") << "RightSortDescendingMenu" << Names("b-user,A-user,a-user");
        // Ignoring case puts "apple" before "Banana".
        QTest::newRow("lower case before upper") << Names("Banana,apple") << "RightSortAscendingMenu"
                                                 << Names("apple-user,Banana-user");
    }
    void sort()
    {
        QFETCH(QStringList, descriptions);
        QFETCH(QString, command);
        QFETCH(QStringList, usersAfter);
        const auto fixture = StartedWith(descriptions);
        QVERIFY(fixture);
        fixture->Window().SelectEntry(1);

        Trigger(fixture->Window(), command.toLatin1().constData());

        // The selection keeps its row and shows whatever sorted into it.
        QCOMPARE(SelectedRow(fixture->Window()), 1);
        QCOMPARE(ShownUserName(fixture->Window()), usersAfter[1]);
        const auto session = Reopen(fixture->Window().DatafilePath(), kPassword);
        const PasswordDataHolder &stored = session->Entries();
        // User names are collected in stored order, so the file's order is checked as well as the
        // view's.
        QStringList users;
        for (int i = 0; i < stored.GetCount(); ++i)
            users.append(QString::fromLatin1(stored.Get(i)->GetUserName()));
        QCOMPARE(users, usersAfter);
        QCOMPARE(Descriptions(stored), fixture->ListRows());
    }

    void copyToClipboard_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("copied");
        QTest::newRow("user name button") << "CopyUserNameButton" << "40012345";
        // This menu command copies the user name, not the whole entry.
        QTest::newRow("Copy selected entry copies the user name") << "EditCopyEntryMenu" << "40012345";
        QTest::newRow("password button") << "CopyPasswordButton" << "pa55-w0rd";
    }
    void copyToClipboard()
    {
        QFETCH(QString, command);
        QFETCH(QString, copied);
        const auto fixture = StartedWithFixture("basic.dat", "kestrel-42");
        QVERIFY(fixture);
        fixture->Window().SelectEntry(1);
        QVERIFY(IsMasked(fixture->Window()));

        Trigger(fixture->Window(), command.toLatin1().constData());

        // Exactly one text reaches the clipboard, and the unchanged row count shows no entry was
        // added.
        QCOMPARE(fixture->Clipboard().History(), QStringList{copied});
        QCOMPARE(fixture->ListRows().size(), 3);
    }

    void ctrlCInTheListCopiesTheUserName()
    {
        const auto fixture = StartedWithFixture("basic.dat", "kestrel-42");
        QVERIFY(fixture);
        fixture->Time().now = QDateTime(QDate(2000, 1, 1), QTime(12, 0)); // nothing expired at show
        fixture->Window().show();
        // Waiting for activation lets the key event reach the list that has focus.
        QVERIFY(QTest::qWaitForWindowActive(&fixture->Window()));
        auto *list = fixture->Window().findChild<QListView *>(QStringLiteral("DescriptionListBox"));
        list->setFocus();
        fixture->Window().SelectEntry(2);

        QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);

        // Row 2's user name is copied, not row 1's, so Ctrl+C acts on the current selection.
        QCOMPARE(fixture->Clipboard().History(), QStringList{QStringLiteral("admin")});
        QCOMPARE(fixture->ListRows().size(), 3);
    }
};

// Q_OBJECT in a .cpp needs the generated moc file included, and QTEST_MAIN supplies main.
QTEST_MAIN(TestEntryCommands)
#include "tst_EntryCommands.moc"
