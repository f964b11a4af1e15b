/*
 * Tests TDisplayFindsDlg, a browser over a list of found entry copies, with FakeFoundEntriesHost
 * playing the main window's entry list. Each copy remembers its source position in the host. The
 * browser shows one copy read-only, moves the host's selection to that copy's position, and sends
 * edits and removals through the host. The helpers read and click controls by object name, and
 * Describe renders the results as description@position. Run replays a space-separated script of
 * button presses, setting the host's next edit text or queueing a message-box answer before each
 * press that needs one.
 */
#include "ui/dialogs/TDisplayFindsDlg.h"

#include "FakeFoundEntriesHost.h"
#include "ModalDriver.h"
#include "platform/MessageBoxes.h"
#include "store/ExpiryDay.h"
#include "ui/common/LinkedInfoTextBox.h"
#include "ui/dialogs/EntrySearch.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {

const QString kDefaultCaption = QStringLiteral("Entries matching the search criteria");

QString Shown(const TDisplayFindsDlg &browser, const char *edit)
{
    // Returns the text of the named line edit.
    return Child<QLineEdit>(&browser, edit)->text();
}

void Click(const TDisplayFindsDlg &browser, const char *button)
{
    // click() emits the button's signals directly, without mouse events, and does nothing if the
    // button is disabled.
    Child<QPushButton>(&browser, button)->click();
}

bool IsEnabled(const TDisplayFindsDlg &browser, const char *button)
{
    return Child<QPushButton>(&browser, button)->isEnabled();
}

// The copies as "description@source position".
QByteArrayList Describe(const PasswordDataHolder &results)
{
    QByteArrayList described;
    for (int i = 0; i < results.GetCount(); ++i) {
        const PasswordData *copy = results.Get(i);
        // Joins the description bytes, an @ and the source position. For example, the copy of x4
        // at position 4 gives x4@4.
        described.append(copy->GetDescription() + '@' + QByteArray::number(copy->GetSourcePosition()));
    }
    return described;
}

// Runs a script of browser steps: next, prev, edit:<new description>, edit:cancel,
// remove:yes, remove:no.
void Run(TDisplayFindsDlg &browser, FakeFoundEntriesHost &host, const QString &script)
{
    for (const QString &step : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (step == QLatin1String("next")) {
            Click(browser, "NextButton");
        } else if (step == QLatin1String("prev")) {
            Click(browser, "PreviousButton");
        } else if (step.startsWith(QLatin1String("edit:"))) {
            // Any other word becomes the description the host's next edit returns. "cancel" sets
            // nothing, and the "edit cancelled" row expects the entry to stay unchanged.
            const QString answer = step.mid(5);
            if (answer != QLatin1String("cancel"))
                host.nextEdit = answer.toLatin1();
            Click(browser, "EditButton");
        } else if (step.startsWith(QLatin1String("remove:"))) {
            // The answer is queued before the click because the confirmation box is shown during
            // the click.
            MessageBoxes::Testing::QueueAnswer(step.endsWith(QLatin1String("yes")) ? MessageBoxes::Answer::Yes
                                                                                   : MessageBoxes::Answer::No);
            Click(browser, "RemoveButton");
        } else {
            // QFAIL returns only from Run, but the failure is already recorded against the current
            // test.
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
    }
}

}

class TestDisplayFindsDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Clears queued answers and shown boxes before each test.
    void init() { MessageBoxes::Testing::Reset(); }

    void title_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("caption");

        // The string "0" keeps the default caption, while "00" is used as the title.
        QTest::newRow("0 keeps the default") << QStringLiteral("0") << kDefaultCaption;
        QTest::newRow("expiry check") << QStringLiteral("The following entries have expired.")
                                      << QStringLiteral("The following entries have expired.");
        QTest::newRow("00 is a title") << QStringLiteral("00") << QStringLiteral("00");
    }

    void title()
    {
        QFETCH(QString, title);
        QFETCH(QString, caption);

        FakeFoundEntriesHost host({"a0"});
        PasswordDataHolder results;
        // The results hold a copy of the host's entry at position 0.
        results.Add(*host.MakeEntryCopy(0));
        const TDisplayFindsDlg browser(title, results, host);
        QCOMPARE(browser.windowTitle(), caption);
    }

    void captionsAndHints_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");

        // The control name also serves as the row tag.
        const auto row = [](const char *control, const char *caption, const char *hint) {
            QTest::newRow(control) << QString::fromLatin1(control) << QString::fromLatin1(caption)
                                   << QString::fromLatin1(hint);
        };
        row("DescriptionText", "Description:", "Descriptive text about the password");
        row("DescriptionNonEdit", "", "Descriptive string about the password");
        row("UserNameText", "User name:",
            "User name or other informative string to go with password specified below.");
        row("UserNameNonEdit", "", "User name or other informative string to go with password specified below.");
        row("PasswordText", "Password:", "The desired password.");
        row("PasswordNonEdit", "", "The desired password.");
        // The label's hint and the info box's hint differ in punctuation, and each is checked as
        // it stands.
        row("AdditionalInfoText", "Additional info:", "Additional, more informative, info about the specified password.");
        row("InfoRichNonEdit", "", "Additional. more informative, info about the specified password.");
        row("UseExpiryDateCheckBox", "Use expiry date:", "");
        row("ExpiryDatePicker", "", "");
        row("EditButton", "Edit", "Edit the current entry.");
        row("RemoveButton", "Remove", "Remove current entry.");
        row("PreviousButton", "Previous", "Display the previous entry found.");
        row("NextButton", "Next", "Display the next entry found.");
        row("CloseButton", "Close", "Close this dialog.");
    }

    void captionsAndHints()
    {
        QFETCH(QString, control);
        QFETCH(QString, caption);
        QFETCH(QString, hint);

        FakeFoundEntriesHost host({"a0"});
        PasswordDataHolder results;
        results.Add(*host.MakeEntryCopy(0));
        const TDisplayFindsDlg browser(TDisplayFindsDlg::kDefaultTitle, results, host);
        const QWidget *widget = browser.findChild<QWidget *>(control);
        QVERIFY(widget);
        QCOMPARE(widget->toolTip(), hint);
        // Labels and buttons have their text compared. The edits and the picker have only their
        // hint checked.
        if (const auto *label = qobject_cast<const QLabel *>(widget))
            QCOMPARE(label->text(), caption);
        else if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
            QCOMPARE(button->text(), caption);
    }

    void showsResultForDisplayOnly()
    {
        FakeFoundEntriesHost host({"a0", "b1"});
        // Inserting at position 1 makes the host a0, Mail, b1. Mail has two info lines and expiry
        // day 45000, and the results are copies of positions 1 and 2.
        host.entries.Insert(1, FakeFoundEntriesHost::MakeEntry("Mail", {"see www.mail.example,", "or help@mail.example"},
                                                                45000));
        PasswordDataHolder results;
        results.Add(*host.MakeEntryCopy(1));
        results.Add(*host.MakeEntryCopy(2));
        TDisplayFindsDlg browser(TDisplayFindsDlg::kDefaultTitle, results, host);

        QCOMPARE(Shown(browser, "DescriptionNonEdit"), QStringLiteral("Mail"));
        QCOMPARE(Shown(browser, "UserNameNonEdit"), QStringLiteral("user of Mail"));
        QCOMPARE(Shown(browser, "PasswordNonEdit"), QStringLiteral("pw of Mail"));
        for (const char *edit : {"DescriptionNonEdit", "UserNameNonEdit", "PasswordNonEdit"})
            QVERIFY(Child<QLineEdit>(&browser, edit)->isReadOnly());
        QCOMPARE(Child<QLineEdit>(&browser, "PasswordNonEdit")->echoMode(), QLineEdit::Normal);
        QVERIFY(QFontInfo(Child<QLineEdit>(&browser, "PasswordNonEdit")->font()).fixedPitch());

        const auto *info = Child<LinkedInfoTextBox>(&browser, "InfoRichNonEdit");
        QVERIFY(info->isReadOnly());
        QCOMPARE(info->GetInfoLines(), QStringList({QStringLiteral("see www.mail.example,"), QStringLiteral("or help@mail.example")}));
        // The scan of the info lines finds two links.
        QCOMPARE(info->GetLinks().GetCount(), 2);

        const auto *useExpiry = Child<QCheckBox>(&browser, "UseExpiryDateCheckBox");
        const auto *picker = Child<QDateEdit>(&browser, "ExpiryDatePicker");
        QVERIFY(useExpiry->isChecked());
        QCOMPARE(picker->date(), DateFromExpiryDay(45000));
        // Both expiry controls show the date but are disabled, because the browser only displays
        // entries.
        QVERIFY(!useExpiry->isEnabled());
        QVERIFY(!picker->isEnabled());
        // The host's selection follows the shown copy's source position, which is 1.
        QCOMPARE(host.selected, 1);

        // An entry without an expiry date, and the scan run again for its text.
        Click(browser, "NextButton");
        QVERIFY(!useExpiry->isChecked());
        // For an entry with no expiry date, the picker shows the current date.
        QCOMPARE(picker->date(), QDate::currentDate());
        QCOMPARE(info->GetLinks().GetCount(), 0);
        QCOMPARE(host.selected, 2);
    }

    void centredOnScreen()
    {
        FakeFoundEntriesHost host({"a0"});
        PasswordDataHolder results;
        results.Add(*host.MakeEntryCopy(0));
        const TDisplayFindsDlg browser(TDisplayFindsDlg::kDefaultTitle, results, host);
        const QRect screen = browser.screen()->geometry();
        // The browser is centred on its screen by its own size, with the half pixel dropped.
        QCOMPARE(browser.pos(), QPoint(screen.x() + (screen.width() - browser.width()) / 2,
                                       screen.y() + (screen.height() - browser.height()) / 2));
    }

    void navigation_data()
    {
        // Results are host positions 1 to count. position is the expected current index, and
        // previous and next are the expected enabled states of those buttons.
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("previous");
        QTest::addColumn<bool>("next");

        QTest::newRow("one result") << 1 << QString() << 0 << false << false;
        QTest::newRow("two, at opening") << 2 << QString() << 0 << false << true;
        QTest::newRow("two, at the last") << 2 << QStringLiteral("next") << 1 << true << false;
        QTest::newRow("three, in the middle") << 3 << QStringLiteral("next") << 1 << true << true;
        QTest::newRow("three, back to the first") << 3 << QStringLiteral("next next prev prev") << 0 << false << true;
    }

    void navigation()
    {
        QFETCH(int, count);
        QFETCH(QString, script);
        QFETCH(int, position);
        QFETCH(bool, previous);
        QFETCH(bool, next);

        FakeFoundEntriesHost host({"a0", "x1", "x2", "x3"});
        PasswordDataHolder results;
        // Position 0 is left out, so copy i has source position i and host.selected is expected to
        // be position + 1.
        for (int i = 1; i <= count; ++i)
            results.Add(*host.MakeEntryCopy(i));
        TDisplayFindsDlg browser(TDisplayFindsDlg::kDefaultTitle, results, host);
        Run(browser, host, script);

        QCOMPARE(browser.GetCurrentPosition(), position);
        QCOMPARE(IsEnabled(browser, "PreviousButton"), previous);
        QCOMPARE(IsEnabled(browser, "NextButton"), next);
        // Edit, Remove and Close stay enabled at every position.
        for (const char *always : {"EditButton", "RemoveButton", "CloseButton"})
            QVERIFY(IsEnabled(browser, always));
        QCOMPARE(host.selected, position + 1);
    }

    // The results x1, x2, x4 of a main list a0 x1 x2 b3 x4 c5, edited and removed through
    // the main window's commands.
    void editAndRemove_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QByteArrayList>("mainList");
        QTest::addColumn<QByteArrayList>("results");
        QTest::addColumn<int>("position");

        const QByteArrayList untouched = {"a0", "x1", "x2", "b3", "x4", "c5"};
        const QByteArrayList allResults = {"x1@1", "x2@2", "x4@4"};

        // Removing x2 from the main list shifts x4 from position 4 to 3, and the remaining copy's
        // source position follows it. The browser stays at index 1, which now holds x4.
        QTest::newRow("remove the middle of three")
            << QStringLiteral("next remove:yes") << QByteArrayList{"a0", "x1", "b3", "x4", "c5"}
            << QByteArrayList{"x1@1", "x4@3"} << 1;
        QTest::newRow("remove the middle, then edit the others")
            << QStringLiteral("next remove:yes edit:E4 prev edit:E1") << QByteArrayList{"a0", "E1", "b3", "E4", "c5"}
            << QByteArrayList{"E1@1", "E4@3"} << 0;
        QTest::newRow("remove the first, then edit") << QStringLiteral("remove:yes edit:E2")
                                                     << QByteArrayList{"a0", "E2", "b3", "x4", "c5"}
                                                     << QByteArrayList{"E2@1", "x4@3"} << 0;
        // Removing the last result moves the browser back to the new last result, at index 1.
        QTest::newRow("remove the last steps back") << QStringLiteral("next next remove:yes")
                                                    << QByteArrayList{"a0", "x1", "x2", "b3", "c5"}
                                                    << QByteArrayList{"x1@1", "x2@2"} << 1;
        QTest::newRow("removal answered No") << QStringLiteral("next remove:no") << untouched << allResults << 1;
        // After the No, the edit still hits x2 at position 2. Next then moves to x4, and removing
        // it leaves E2 at 2.
        QTest::newRow("No, then edit and remove still hit the right entries")
            << QStringLiteral("next remove:no edit:E2 next remove:yes") << QByteArrayList{"a0", "x1", "E2", "b3", "c5"}
            << QByteArrayList{"x1@1", "E2@2"} << 1;
        QTest::newRow("edit cancelled") << QStringLiteral("next edit:cancel") << untouched << allResults << 1;
        // An edited entry stays in the results even after its description no longer contains x.
        QTest::newRow("edited out of the criteria, still listed")
            << QStringLiteral("next edit:zzz") << QByteArrayList{"a0", "x1", "zzz", "b3", "x4", "c5"}
            << QByteArrayList{"x1@1", "zzz@2", "x4@4"} << 1;
    }

    void editAndRemove()
    {
        QFETCH(QString, script);
        QFETCH(QByteArrayList, mainList);
        QFETCH(QByteArrayList, results);
        QFETCH(int, position);

        FakeFoundEntriesHost host({"a0", "x1", "x2", "b3", "x4", "c5"});
        // Searching for x returns copies of x1, x2 and x4 at positions 1, 2 and 4.
        const auto found = FindMatchingEntries(host, SearchCriteria{QStringLiteral("x"), {}, {}, {}, true});
        TDisplayFindsDlg browser(TDisplayFindsDlg::kDefaultTitle, *found, host);
        // The browser is shown without being modal, so its visibility can be checked after the
        // steps.
        browser.show();
        Run(browser, host, script);

        QCOMPARE(host.Descriptions(), mainList);
        QCOMPARE(Describe(*found), results);
        QCOMPARE(browser.GetCurrentPosition(), position);
        QVERIFY(browser.isVisible());
        QCOMPARE(MessageBoxes::Testing::PendingAnswers(), 0);
        // Browser and main window show the same entry.
        QCOMPARE(Shown(browser, "DescriptionNonEdit").toLatin1(), host.entries.Get(host.selected)->GetDescription());
        // The current copy's source position is the entry the host has selected.
        QCOMPARE(found->Get(position)->GetSourcePosition(), host.selected);
    }

    void removingTheLastResultCloses()
    {
        FakeFoundEntriesHost host({"a0", "x1", "x2"});
        const auto found = FindMatchingEntries(host, SearchCriteria{QStringLiteral("x"), {}, {}, {}, true});
        TDisplayFindsDlg browser(TDisplayFindsDlg::kDefaultTitle, *found, host);
        browser.show();
        // The first removal leaves one result and the browser stays open. Removing that last
        // result closes the browser and empties the results.
        Run(browser, host, QStringLiteral("remove:yes"));
        QVERIFY(browser.isVisible());
        Run(browser, host, QStringLiteral("remove:yes"));

        QVERIFY(!browser.isVisible());
        QCOMPARE(found->GetCount(), 0);
        QCOMPARE(host.Descriptions(), QByteArrayList{"a0"});
    }

    void closesOnEscape()
    {
        FakeFoundEntriesHost host({"a0"});
        PasswordDataHolder results;
        results.Add(*host.MakeEntryCopy(0));
        TDisplayFindsDlg browser(TDisplayFindsDlg::kDefaultTitle, results, host);
        // WhenModal presses Esc once exec's loop has made the browser the active modal window.
        WhenModal<TDisplayFindsDlg>([](TDisplayFindsDlg *shown) { QTest::keyClick(shown, Qt::Key_Escape); });
        browser.exec();
        // Closing with Esc changes neither the results nor the host.
        QCOMPARE(results.GetCount(), 1);
        QCOMPARE(host.Descriptions(), QByteArrayList{"a0"});
    }
};

QTEST_MAIN(TestDisplayFindsDialog)
#include "tst_DisplayFindsDialog.moc"
