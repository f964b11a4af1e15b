/*
 * Tests the Find entry dialog and the find command built on it, RunEntrySearch. The first tests
 * check the form itself: texts, size, tab order, initial focus, which ways of closing count as
 * Find, and how GetCriteria reads the controls. The last three run the whole command against a
 * FakeFoundEntriesHost, with MessageBoxes' testing hooks recording any message box and the host
 * recording selections. Because exec() and RunEntrySearch block until the dialog closes, each of
 * these tests passes WhenModal a callback that drives the shown dialog and then closes it.
 */
#include "ui/dialogs/TFindEntryDialog.h"

#include "FakeFoundEntriesHost.h"
#include "ModalDriver.h"
#include "platform/MessageBoxes.h"
#include "ui/dialogs/TDisplayFindsDlg.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using FindAction = std::function<void(TFindEntryDialog *)>;
Q_DECLARE_METATYPE(FindAction)

namespace {

// Follows the focus chain past widgets without Tab focus; the chain is circular, so after the last
// stop it wraps to the first, which the tab order test relies on.
QWidget *NextTabStop(const QWidget *widget)
{
    QWidget *next = widget->nextInFocusChain();
    while (!(next->focusPolicy() & Qt::TabFocus))
        next = next->nextInFocusChain();
    return next;
}

void Type(TFindEntryDialog *dialog, const char *edit, const char *text)
{
    // Sets the text directly instead of typing keys, so neither focus nor a shown dialog is
    // needed.
    Child<QLineEdit>(dialog, edit)->setText(QString::fromUtf8(text));
}

void ClickFind(TFindEntryDialog *dialog)
{
    Child<QPushButton>(dialog, "FindButton")->click();
}

// What a browser showed, read from its controls while it was open.
struct Browsed
{
    QString title;
    // One description per step, starting with the entry the browser shows on opening.
    QByteArrayList descriptions;
};

// Steps through the open browser with Next, noting each description, then closes it.
void BrowseAllThenClose(Browsed *browsed)
{
    // Called from inside the Find dialog's callback after Find is clicked; the browser only opens
    // once that callback returns and RunEntrySearch carries on, so this registration is in place
    // by then.
    WhenModal<TDisplayFindsDlg>([browsed](TDisplayFindsDlg *browser) {
        browsed->title = browser->windowTitle();
        auto *next = Child<QPushButton>(browser, "NextButton");
        const auto *description = Child<QLineEdit>(browser, "DescriptionNonEdit");
        browsed->descriptions.append(description->text().toUtf8());
        // Next stays enabled until the last match is shown, so this visits each match once and
        // records it in browsing order.
        while (next->isEnabled()) {
            next->click();
            browsed->descriptions.append(description->text().toUtf8());
        }
        // Closing the browser lets RunEntrySearch return so the test can check where the main
        // window was left.
        Child<QPushButton>(browser, "CloseButton")->click();
    });
}

}

class TestFindEntryDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test, so message boxes recorded or answers queued by one test cannot leak
    // into the next.
    void init() { MessageBoxes::Testing::Reset(); }

    void formAsNamed()
    {
        TFindEntryDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Find entry"));
        QCOMPARE(dialog.size(), QSize(332, 403));
        const QList<QPair<const char *, QString>> labels = {
            {"FindDescriptionText", QStringLiteral("Search in description for:")},
            {"FindUserNameText", QStringLiteral("Search in user name for:")},
            {"FindPasswordText", QStringLiteral("Search in passsword for:")},
            {"FindInfoText", QStringLiteral("Search in \"Additional info\" for:")},
        };
        for (const auto &[name, text] : labels)
            QCOMPARE(Child<QLabel>(&dialog, name)->text(), text);
        const auto *caseBox = Child<QCheckBox>(&dialog, "CaseSensitiveCheckBox");
        QCOMPARE(caseBox->text(), QStringLiteral("Case sensitive search:"));
        // Right-to-left layout puts the check box after its text, to the right.
        QCOMPARE(caseBox->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(Child<QPushButton>(&dialog, "FindButton")->text(), QStringLiteral("Find"));
        QCOMPARE(Child<QPushButton>(&dialog, "CancelButton")->text(), QStringLiteral("Cancel"));

        // Nothing is remembered from an earlier search.
        const SearchCriteria criteria = dialog.GetCriteria();
        // A freshly built dialog gives empty criteria with case sensitivity off.
        QVERIFY(criteria.description.isEmpty() && criteria.userName.isEmpty() && criteria.password.isEmpty()
                && criteria.info.isEmpty());
        QVERIFY(!criteria.caseSensitive);
        QVERIFY(!dialog.WasFindPressed());
    }

    void tabOrderAndFocus()
    {
        TFindEntryDialog dialog;
        // The list ends with FindButton again, so the walk also checks that Tab wraps from the
        // check box back to the first stop.
        const char *const order[] = {"FindButton",       "CancelButton",     "FindDescriptionEdit",
                                     "FindUserNameEdit", "FindPasswordEdit", "FindInfoEdit",
                                     "CaseSensitiveCheckBox", "FindButton"};
        QWidget *widget = Child<QWidget>(&dialog, order[0]);
        // Seven steps cover the eight names, each one compared with the next tab stop.
        for (int i = 1; i < 8; ++i) {
            widget = NextTabStop(widget);
            QCOMPARE(widget->objectName(), QLatin1String(order[i]));
        }

        QString focused;
        WhenModal<TFindEntryDialog>([&focused](TFindEntryDialog *shown) {
            // Focus is read while the dialog is shown; with no focus widget the empty string makes
            // the comparison fail instead of dereferencing null.
            focused = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            shown->reject();
        });
        dialog.exec();
        QCOMPARE(focused, QStringLiteral("FindButton"));
    }

    void closing_data()
    {
        QTest::addColumn<FindAction>("action");
        QTest::addColumn<bool>("findPressed");

        // Enter counts as Find, while Cancel, Escape and the close box all leave WasFindPressed
        // false.
        QTest::newRow("Find") << FindAction(ClickFind) << true;
        QTest::newRow("Enter") << FindAction([](TFindEntryDialog *d) { QTest::keyClick(d, Qt::Key_Return); }) << true;
        QTest::newRow("Cancel") << FindAction([](TFindEntryDialog *d) {
            Child<QPushButton>(d, "CancelButton")->click();
        }) << false;
        QTest::newRow("Escape") << FindAction([](TFindEntryDialog *d) { QTest::keyClick(d, Qt::Key_Escape); })
                                << false;
        QTest::newRow("close box") << FindAction([](TFindEntryDialog *d) { d->close(); }) << false;
    }

    void closing()
    {
        QFETCH(FindAction, action);
        QFETCH(bool, findPressed);

        TFindEntryDialog dialog;
        WhenModal<TFindEntryDialog>([action](TFindEntryDialog *shown) {
            // A criterion is typed first, so the outcome depends only on how the dialog was
            // closed, not on whether anything was entered.
            Type(shown, "FindDescriptionEdit", "bank");
            action(shown);
        });
        dialog.exec();
        QCOMPARE(dialog.WasFindPressed(), findPressed);
    }

    void criteriaAsTyped()
    {
        TFindEntryDialog dialog;
        // The dialog is never shown; GetCriteria reads the controls directly.
        Type(&dialog, "FindDescriptionEdit", "d");
        Type(&dialog, "FindUserNameEdit", "u");
        Type(&dialog, "FindPasswordEdit", "p");
        Type(&dialog, "FindInfoEdit", "i");
        Child<QCheckBox>(&dialog, "CaseSensitiveCheckBox")->setChecked(true);

        const SearchCriteria criteria = dialog.GetCriteria();
        QCOMPARE(criteria.description, QStringLiteral("d"));
        QCOMPARE(criteria.userName, QStringLiteral("u"));
        QCOMPARE(criteria.password, QStringLiteral("p"));
        QCOMPARE(criteria.info, QStringLiteral("i"));
        QVERIFY(criteria.caseSensitive);
    }

    // The find command as a whole, as the main window runs it.
    void searchCancelledDoesNothing()
    {
        FakeFoundEntriesHost host({"a0", "b1"});
        WhenModal<TFindEntryDialog>([](TFindEntryDialog *d) { Child<QPushButton>(d, "CancelButton")->click(); });
        // Cancelling must end the command with no message box and no selection in the host.
        RunEntrySearch(host, nullptr);
        QVERIFY(MessageBoxes::Testing::Shown().isEmpty());
        QVERIFY(host.selections.isEmpty());
    }

    void searchWithoutMatchSaysSo()
    {
        FakeFoundEntriesHost host({"a0", "b1"});
        // Queues an Ok answer for the one box this search is expected to show.
        MessageBoxes::Testing::QueueAnswer(MessageBoxes::Answer::Ok);
        WhenModal<TFindEntryDialog>([](TFindEntryDialog *d) {
            Type(d, "FindDescriptionEdit", "x");
            ClickFind(d);
        });
        RunEntrySearch(host, nullptr);

        const QList<MessageBoxes::Testing::ShownBox> expected = {
            {QStringLiteral("No matches!"), QStringLiteral("No matches found for the specified search criteria.\r\n"),
             MessageBoxes::Icon::Information, MessageBoxes::Buttons::Ok}};
        QCOMPARE(MessageBoxes::Testing::Shown(), expected);
        QVERIFY(host.selections.isEmpty());
    }

    void searchBrowsesMatches_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<QByteArrayList>("browsed");

        // With every criterion empty, every entry matches and the browser shows them in list
        // order.
        QTest::newRow("all criteria empty: every entry in list order")
            << QString() << false << QByteArrayList{"a0", "Bx1", "bx2", "c3"};
        // Ignoring case, "bX" matches both Bx1 and bx2; with case sensitivity on, "bx" matches
        // only bx2.
        QTest::newRow("case ignored") << QStringLiteral("bX") << false << QByteArrayList{"Bx1", "bx2"};
        QTest::newRow("case sensitive") << QStringLiteral("bx") << true << QByteArrayList{"bx2"};
    }

    void searchBrowsesMatches()
    {
        QFETCH(QString, description);
        QFETCH(bool, caseSensitive);
        QFETCH(QByteArrayList, browsed);

        FakeFoundEntriesHost host({"a0", "Bx1", "bx2", "c3"});
        Browsed seen;
        // Captures by reference; every local outlives RunEntrySearch, which returns only after
        // both dialogs have closed.
        WhenModal<TFindEntryDialog>([&](TFindEntryDialog *d) {
            Child<QLineEdit>(d, "FindDescriptionEdit")->setText(description);
            Child<QCheckBox>(d, "CaseSensitiveCheckBox")->setChecked(caseSensitive);
            ClickFind(d);
            BrowseAllThenClose(&seen);
        });
        RunEntrySearch(host, nullptr);

        QCOMPARE(seen.title, QStringLiteral("Entries matching the search criteria"));
        QCOMPARE(seen.descriptions, browsed);
        QVERIFY(MessageBoxes::Testing::Shown().isEmpty());
        // The main window is left on the last entry the browser showed.
        QCOMPARE(host.entries.Get(host.selected)->GetDescription(), browsed.last());
    }
};


// Needs a full application object, unlike the widget-free search test, because real dialogs are
// shown and driven.
QTEST_MAIN(TestFindEntryDialog)
#include "tst_FindEntryDialog.moc"
