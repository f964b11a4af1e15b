/*
 * Drives TPasswordsDialog from outside, finding its buttons, labels and edits by object name. The
 * tests check the fixed form and the geometry for each use of the dialog. They also check the
 * confirmed flag across repeated modal showings, reading and clearing the entered passwords, tab
 * order, the length limit and where focus lands. Actions on a modal showing are queued by
 * WhenShown before exec(); they run once the dialog's event loop starts and close the dialog, so
 * exec() returns.
 */
#include "ui/dialogs/TPasswordsDialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

// Lets a std::function travel through a QTest data column, as confirmedFlag needs.
Q_DECLARE_METATYPE(std::function<void(TPasswordsDialog *)>)

namespace {

using Action = std::function<void(TPasswordsDialog *)>;

// Header for creating a datafile, shared by several tests; the header label shows its CRLF breaks
// as plain line breaks.
const QString kNewDatafileHeader = QStringLiteral(
    "Specify the password to be used for encryption of the datafile,\r\n\"/home/a/PwdDatabase.skx\",\r\n"
    "and for unlocking of the application.");

// QObject::findChild searches all descendants and returns null when no name matches. Callers
// dereference the result directly, so every name used here must match the dialog's own object
// names.
template<typename T>
T *Child(const QWidget *dialog, const char *name)
{
    return dialog->findChild<T *>(QLatin1String(name));
}

// field must be 0, 1 or 2, since it indexes the name table directly.
QLineEdit *Edit(const QWidget *dialog, int field)
{
    static const char *const names[] = {"PasswordOneEdit", "PasswordTwoEdit", "PasswordThreeEdit"};
    return Child<QLineEdit>(dialog, names[field]);
}

QLabel *Label(const QWidget *dialog, int field)
{
    static const char *const names[] = {"PasswordOneLabel", "PasswordTwoLabel", "PasswordThreeLabel"};
    return Child<QLabel>(dialog, names[field]);
}

// Follows the focus chain past widgets that don't accept Tab focus. The chain is a ring, so the
// loop ends at the latest back on the starting widget, provided that widget accepts Tab focus.
QWidget *NextTabStop(const QWidget *widget)
{
    QWidget *next = widget->nextInFocusChain();
    while (!(next->focusPolicy() & Qt::TabFocus))
        next = next->nextInFocusChain();
    return next;
}

// Runs `action` on the modal dialog as soon as it is shown.
void WhenShown(const Action &action)
{
    // A zero-delay timer fires on the first pass of the next event loop, here the one exec()
    // starts. This must therefore be called right before exec(), when the dialog is about to
    // become the active modal widget.
    QTimer::singleShot(0, [action] {
        if (auto *dialog = qobject_cast<TPasswordsDialog *>(QApplication::activeModalWidget()))
            action(dialog);
    });
}

void ClickOk(TPasswordsDialog *dialog)
{
    Child<QPushButton>(dialog, "OkButton")->click();
}

}

class TestPwdsDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formAsNamed()
    {
        // Empty header, and only the first label is given.
        TPasswordsDialog dialog(nullptr, QString(), QStringLiteral("Password:"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Specify password"));
        QCOMPARE(Child<QPushButton>(&dialog, "OkButton")->text(), QStringLiteral("OK"));
        QVERIFY(Child<QPushButton>(&dialog, "OkButton")->isDefault());
        QCOMPARE(Child<QPushButton>(&dialog, "CancelButton")->text(), QStringLiteral("Cancel"));
        QVERIFY(Child<QLabel>(&dialog, "HeaderLabel"));
        for (int field = 0; field < 3; ++field) {
            QVERIFY(Label(&dialog, field));
            QCOMPARE(Edit(&dialog, field)->echoMode(), QLineEdit::Password);
        }
        QVERIFY(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
        // No showing has ended yet, so the flag starts false.
        QVERIFY(!dialog.WasConfirmed());
    }

    // buttonTopWithoutHeader depends only on how many fields are shown: 100, 160 or 200 for one,
    // two or three. headerLines is a lower bound on the header label's height, counted in font
    // lines.
    void layoutForEachUse_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<int>("fields");
        QTest::addColumn<int>("buttonTopWithoutHeader");
        QTest::addColumn<int>("headerLines");

        const QString password = QStringLiteral("Password:");
        QTest::newRow("unlock") << QStringLiteral("Enter password to open the datafile,\r\n\r\n\"/home/a/PwdDatabase.skx\".\r\n")
                                << QStringList{password} << 1 << 100 << 3;
        QTest::newRow("re-open") << QStringLiteral("Enter password to re-open application.") << QStringList{password}
                                 << 1 << 100 << 1;
        QTest::newRow("new datafile")
            << kNewDatafileHeader
            << QStringList{QStringLiteral("Enter encryption password:"), QStringLiteral("Repeat encryption passord:")}
            << 2 << 160 << 3;
        QTest::newRow("change password")
            << QStringLiteral("To change the password you will have to specify\r\nthe current password.")
            << QStringList{QStringLiteral("Enter current password:"), QStringLiteral("Enter new password:"),
                           QStringLiteral("Repeat new password:")}
            << 3 << 200 << 2;
        // Without a header the label is hidden and nothing moves down.
        QTest::newRow("no header") << QString() << QStringList{password} << 1 << 100 << 0;
    }

    void layoutForEachUse()
    {
        QFETCH(QString, header);
        QFETCH(QStringList, labels);
        QFETCH(int, fields);
        QFETCH(int, buttonTopWithoutHeader);
        QFETCH(int, headerLines);

        TPasswordsDialog dialog(nullptr, header, labels.value(0), labels.value(1), labels.value(2));
        const QLabel *headerLabel = Child<QLabel>(&dialog, "HeaderLabel");
        // The header label's height moves every later widget down by the same amount.
        const int shift = header.isEmpty() ? 0 : headerLabel->height();

        QCOMPARE(headerLabel->isVisibleTo(&dialog), !header.isEmpty());
        if (!header.isEmpty()) {
            // The label must show the header with each CRLF turned into a single line break.
            QCOMPARE(headerLabel->text(), QString(header).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
            QCOMPARE(headerLabel->pos(), QPoint(16, 8));
            QCOMPARE(headerLabel->size(), headerLabel->sizeHint());
            QVERIFY(headerLabel->height() >= headerLines * headerLabel->fontMetrics().height());
        }
        // The dialog is as wide as drawn, or as the widest text needs; the edits keep 16 on each side.
        int widest = header.isEmpty() ? 0 : headerLabel->width();
        for (int field = 0; field < fields; ++field)
            widest = std::max(widest, Label(&dialog, field)->width());
        // Worked: when every text is at most 259 wide, the dialog stays 291 wide and each edit is
        // 291 - 32 = 259. A 300-pixel label makes the dialog 332 wide and each edit 300.
        const int width = std::max(291, 32 + widest);
        const int designLabelTops[] = {24, 80, 144};
        const int designEditTops[] = {40, 100, 160};
        for (int field = 0; field < 3; ++field) {
            QCOMPARE(Label(&dialog, field)->isVisibleTo(&dialog), field < fields);
            QCOMPARE(Edit(&dialog, field)->isVisibleTo(&dialog), field < fields);
            // Hidden fields are only checked for being hidden.
            if (field >= fields)
                continue;
            QCOMPARE(Label(&dialog, field)->text(), labels[field]);
            QCOMPARE(Label(&dialog, field)->pos(), QPoint(16, designLabelTops[field] + shift));
            QCOMPARE(Label(&dialog, field)->size(), Label(&dialog, field)->sizeHint());
            QCOMPARE(Edit(&dialog, field)->geometry(), QRect(16, designEditTops[field] + shift, width - 32, 21));
        }
        const int buttonTop = buttonTopWithoutHeader + shift;
        QCOMPARE(Child<QPushButton>(&dialog, "OkButton")->geometry(), QRect(32, buttonTop, 90, 25));
        QCOMPARE(Child<QPushButton>(&dialog, "CancelButton")->geometry(), QRect(160, buttonTop, 90, 25));
        // Height is the button bottom plus a 15-pixel margin; one field without a header gives 100
        // + 25 + 15 = 140.
        QCOMPARE(dialog.size(), QSize(width, buttonTop + 25 + 15));
        // Equal minimum and maximum sizes keep the dialog from being resized.
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    }

    void wideLabelWidensDialogAndEveryEdit()
    {
        const QString wide = QStringLiteral("Enter the password you chose when this datafile was made:").repeated(2);
        TPasswordsDialog dialog(nullptr, QString(), QStringLiteral("Password:"), wide);
        const int labelWidth = Label(&dialog, 1)->width();
        // Wider than the 259 an edit gets at the design width, so this label must widen the
        // dialog.
        QVERIFY(labelWidth > 259);

        QCOMPARE(dialog.width(), 32 + labelWidth);
        // The third field is hidden here, yet its edit gets the same width as the others.
        for (int field = 0; field < 3; ++field)
            QCOMPARE(Edit(&dialog, field)->width(), labelWidth);
    }

    void confirmedFlag_data()
    {
        // The two flag columns give the value expected after a second showing ends with this
        // action, when the first showing ended with OK or with Cancel.
        QTest::addColumn<Action>("close");
        QTest::addColumn<bool>("confirmedAfterOk");
        QTest::addColumn<bool>("confirmedAfterCancel");

        const auto key = [](Qt::Key k) {
            return Action([k](TPasswordsDialog *dialog) { QTest::keyClick(Edit(dialog, 0), k); });
        };
        QTest::newRow("OkButton") << Action(ClickOk) << true << true;
        QTest::newRow("CancelButton") << Action([](TPasswordsDialog *dialog) {
            Child<QPushButton>(dialog, "CancelButton")->click();
        }) << false << false;
        QTest::newRow("Enter in a field") << key(Qt::Key_Return) << true << true;
        QTest::newRow("keypad Enter") << key(Qt::Key_Enter) << true << true;
        QTest::newRow("Escape") << key(Qt::Key_Escape) << false << false;
        // close() leaves the flag as the previous showing set it: true after OK, false after
        // Cancel. Every other row expects the same value either way, so those actions set the flag
        // anew.
        QTest::newRow("close box keeps the flag") << Action([](TPasswordsDialog *dialog) { dialog->close(); })
                                                  << true << false;
    }

    // Each way of closing, tried on a dialog first closed by OK and on one first closed by Cancel.
    void confirmedFlag()
    {
        QFETCH(Action, close);

        // Each pair is the first action and the name of the data column holding the expected flag,
        // which QTEST looks up in the current row.
        const std::pair<Action, const char *> firstShowings[] = {
            {ClickOk, "confirmedAfterOk"},
            {[](TPasswordsDialog *dialog) { Child<QPushButton>(dialog, "CancelButton")->click(); },
             "confirmedAfterCancel"},
        };
        for (const auto &[first, expected] : firstShowings) {
            TPasswordsDialog dialog(nullptr, QString(), QStringLiteral("Password:"));
            WhenShown(first);
            dialog.exec();
            QVERIFY(!dialog.isVisible());

            // Clears the fields between showings; the close-box row shows that the flag survives
            // this call.
            dialog.ClearPasswords();
            WhenShown(close);
            dialog.exec();
            QVERIFY(!dialog.isVisible());
            QTEST(dialog.WasConfirmed(), expected);
        }
    }

    void fieldsAreReadAndClearedBetweenShowings()
    {
        TPasswordsDialog dialog(nullptr, kNewDatafileHeader, QStringLiteral("Enter encryption password:"),
                                QStringLiteral("Repeat encryption passord:"));
        // The two entries differ, and OK still confirms, so the dialog itself does not compare
        // them.
        WhenShown([](TPasswordsDialog *shown) {
            QTest::keyClicks(Edit(shown, 0), QStringLiteral("s3cret"));
            QTest::keyClicks(Edit(shown, 1), QStringLiteral("s3cret!"));
            ClickOk(shown);
        });
        dialog.exec();
        QVERIFY(dialog.WasConfirmed());
        // The entered text stays readable after the dialog closes, until ClearPasswords is called.
        QCOMPARE(dialog.PasswordOne(), QStringLiteral("s3cret"));
        QCOMPARE(dialog.PasswordTwo(), QStringLiteral("s3cret!"));
        // No third label was given, so the third field stays empty.
        QCOMPARE(dialog.PasswordThree(), QString());

        dialog.ClearPasswords();
        QCOMPARE(dialog.PasswordOne(), QString());
        QCOMPARE(dialog.PasswordTwo(), QString());
    }

    void tabOrderFollowsTheFields()
    {
        TPasswordsDialog dialog(nullptr, QString(), QStringLiteral("1:"), QStringLiteral("2:"), QStringLiteral("3:"));
        // All three fields are shown, so Tab must run through the edits in field order and then to
        // OK and Cancel.
        QCOMPARE(NextTabStop(Edit(&dialog, 0)), Edit(&dialog, 1));
        QCOMPARE(NextTabStop(Edit(&dialog, 1)), Edit(&dialog, 2));
        QCOMPARE(NextTabStop(Edit(&dialog, 2)), Child<QPushButton>(&dialog, "OkButton"));
        QCOMPARE(NextTabStop(Child<QPushButton>(&dialog, "OkButton")), Child<QPushButton>(&dialog, "CancelButton"));
    }

    void lengthLimitRefusesRatherThanCuts()
    {
        TPasswordsDialog dialog(nullptr, QString(), QStringLiteral("Password:"));
        QLineEdit *edit = Edit(&dialog, 0);
        // Exactly at the limit; one more character below goes past it.
        const QString longest(TPasswordsDialog::MaxPasswordLength, QLatin1Char('a'));

        edit->insert(longest + QLatin1Char('b'));
        QCOMPARE(edit->text(), QString()); // a paste that does not fit is refused whole

        edit->insert(longest);
        QCOMPARE(edit->text(), longest);
        // At the limit a single extra character is dropped and the text is kept as it was.
        edit->insert(QStringLiteral("b"));
        QCOMPARE(edit->text(), longest);
    }

    void focusOnShowAndReturnToFrontButNotOnRepaint()
    {
        TPasswordsDialog dialog(nullptr, kNewDatafileHeader, QStringLiteral("Enter encryption password:"),
                                QStringLiteral("Repeat encryption passord:"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(QApplication::focusWidget(), Edit(&dialog, 0));

        // Focus moved by the user must survive repaints; only showing or reactivating the window
        // sends it back to the first edit.
        Edit(&dialog, 1)->setFocus();
        dialog.repaint();
        dialog.update();
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), Edit(&dialog, 1));

        // A second top-level window takes activation away so the dialog can be activated again; it
        // lives until this test ends.
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(QApplication::focusWidget(), Edit(&dialog, 0));
    }

    void focusOnEveryModalShowing()
    {
        TPasswordsDialog dialog(nullptr, QString(), QStringLiteral("Password:"), QStringLiteral("Again:"));
        for (int showing = 0; showing < 2; ++showing) {
            // Captured by reference and set inside exec(), so it is filled before the comparison
            // below.
            QWidget *focused = nullptr;
            WhenShown([&focused](TPasswordsDialog *shown) {
                focused = shown->focusWidget();
                Child<QPushButton>(shown, "CancelButton")->click();
            });
            // Focus is put on the second edit before each showing, so a pass proves the dialog
            // moves it to the first edit on every exec(), not only the first.
            Edit(&dialog, 1)->setFocus();
            dialog.exec();
            QCOMPARE(focused, Edit(&dialog, 0));
        }
    }
};

// QTEST_MAIN creates a QApplication, which these widgets need.
QTEST_MAIN(TestPwdsDialog)
#include "tst_PwdsDialog.moc"
