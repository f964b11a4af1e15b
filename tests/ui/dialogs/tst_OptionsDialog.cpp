/*
 * Checks the options form on its own, without any settings store: the form is built from the fixed
 * values in Opened and inspected through child widgets found by object name. The tests cover the
 * layout and texts, the round trip of values through Values(), the confirmed flag set by OK and
 * Cancel, capture of hotkey letters in the two read-only edits, and clamping of typed or stepped
 * numbers. Tests that depend on keyboard focus show the dialog and wait for it to become active;
 * the others send key events straight to the edits.
 */
#include "ui/dialogs/NumberArrows.h"
#include "ui/dialogs/TOptionsDialogForm.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

// A mix of set and unset flags and distinct numbers, so a field the form drops or mixes up makes
// Values() differ. The user name width sits at its lower bound of 10 and the password width at its
// upper bound of 100, which the arrow test relies on.
OptionValues Opened()
{
    OptionValues values;
    values.showPassword = true;
    values.launchMinimized = true;
    values.makeBackUp = true;
    values.userNameWidthFixed = true;
    values.restoreKeyText = QStringLiteral("ALT + U");
    values.minimizeKeyText = QStringLiteral("ALT + D");
    values.descriptionWidth = 35;
    values.userNameWidth = 10;
    values.passwordWidth = 100;
    values.expiryDays = 3;
    values.clipboardSeconds = 30;
    values.idleMinutes = 15;
    values.lockOnScreenLock = true;
    return values;
}

// Finds a descendant by object name; it gives null when the name or the type does not match, which
// the QVERIFY calls catch.
template<typename T = QWidget>
T *Child(const QWidget *dialog, const QString &name)
{
    return dialog->findChild<T *>(name);
}

QLineEdit *Edit(const QWidget *dialog, const QString &name)
{
    return Child<QLineEdit>(dialog, name);
}

// What a control shows: a group box its title, a button or label its text.
QString Caption(const QWidget *control)
{
    // Group boxes are checked first; a check box is a QAbstractButton, so it reports its text.
    if (const auto *group = qobject_cast<const QGroupBox *>(control))
        return group->title();
    if (const auto *button = qobject_cast<const QAbstractButton *>(control))
        return button->text();
    if (const auto *label = qobject_cast<const QLabel *>(control))
        return label->text();
    // A marker that no real caption equals, so a control of another kind fails the comparison
    // visibly.
    return QStringLiteral("<no caption>");
}

}

class TestOptionsDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void window()
    {
        TOptionsDialogForm dialog(nullptr, Opened());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Optional Settings"));
        // The size and the button rectangles are exact pixel checks, so any layout change must
        // update them.
        QCOMPARE(dialog.size(), QSize(284, 539));
        QVERIFY(!dialog.WasConfirmed());
        const auto *pages = Child<QTabWidget>(&dialog, QStringLiteral("OptionsPageControl"));
        QCOMPARE(pages->currentIndex(), 0);
        // The tab order matters: later tests pick pages by index, with 2 for Printer, 3 for Expiry
        // and 4 for Security.
        const QStringList names = {QStringLiteral("GeneralTab"), QStringLiteral("KeyTab"),
                                   QStringLiteral("PrinterTab"), QStringLiteral("ExpiryTab"),
                                   QStringLiteral("SecurityTab")};
        const QStringList titles = {QStringLiteral("General"), QStringLiteral("Keys"),
                                    QStringLiteral("Printer"), QStringLiteral("Expiry"),
                                    QStringLiteral("Security")};
        QCOMPARE(pages->count(), 5);
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(pages->widget(i)->objectName(), names[i]);
            QCOMPARE(pages->tabText(i), titles[i]);
        }
        const auto *ok = Child<QPushButton>(&dialog, QStringLiteral("OkButton"));
        QCOMPARE(ok->text(), QStringLiteral("OK"));
        // OK is the default button, which is why Enter in an edit confirms the dialog in the tests
        // below.
        QVERIFY(ok->isDefault());
        QCOMPARE(ok->geometry(), QRect(41, 498, 90, 25));
        QCOMPARE(Child<QPushButton>(&dialog, QStringLiteral("CancelButton"))->geometry(), QRect(161, 498, 90, 25));
        QCOMPARE(Edit(&dialog, QStringLiteral("RestoreNonEdit"))->width(), 73);
        // The hotkey edits are read-only, so their text changes only through key capture.
        QVERIFY(Edit(&dialog, QStringLiteral("MinimizeNonEdit"))->isReadOnly());
    }

    void captionsAndHints_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");
        // The hint defaults to empty, so rows without one require the control to have no tooltip.
        const auto row = [](const char *control, const char *caption, const char *hint = "") {
            QTest::newRow(control) << QString::fromLatin1(control) << QString::fromLatin1(caption)
                                   << QString::fromLatin1(hint);
        };
        row("GeneralShowGroupBox", "Display behaviour");
        row("GeneralMemoOne", "Specify whether the user names and passwords should be displayed in text or "
                              "if they should be hidden behind * characters.");
        row("ShowUserNameCheckBox", "Show user names:", "Display or hide user names");
        row("ShowPasswordCheckBox", "Show passwords:", "Display or hide passwords");
        row("GeneralLaunchGroupBox", "Launch behaviour");
        row("GeneralMemoTwo", "Specify if Sekrova should be launched when logging in and whether the "
                              "application should be launched minimized or not.");
        row("LaunchCheckBox", "Launch Sekrova at startup:", "Launch Sekrova when logging in.");
        row("RunMinimizedAtStartupCheckBox", "Launch Sekrova minimized:", "Launch Sekrova in minimized state.");
        row("VariousGroupBox", "Various");
        row("PromptForPasswordCheckBox", "Prompt for password at restore:",
            "Prompt for password confirmation when restoring Sekrova.");
        row("MakeBackupCheckBox", "Make backup copy of datafiles:", "Make backup files of the datafiles.");
        row("KeysMemoOne", "Specify the shortcut keys to be used when minimizing and restoring Sekrova.");
        row("KeySMemoTwo", "Focus the desired editable field below and type the key you want to be used, "
                           "in combination with the ALT key, to minimze and restore the application.");
        row("RestoreShortCutGroupBox", "Shortcut to restore application");
        row("MinimizeShortCutGroupBox", "Shortcut to minimize application");
        row("PrinterMemo", "Specify the width of the columns when printing the contents of the current data "
                           "file. Widths are treated as maximum values if not the corresponding checkbox is "
                           "checked. If checked the width will be fixed to specified value.");
        row("DescriptionGroupBox", "Description Column");
        row("DescriptionWidthText", "Width of column:");
        row("KeepDescriptionColumnFixed", "Treat width of column as fixed:",
            "When checked the width of the descrition column will be fixed to specified value.");
        row("UserNameGroupBox", "User Name Column");
        row("UserNameWidthText", "Width of column:");
        row("KeepUserNameColumnFixed", "Treat width of column as fixed:",
            "When checked the width of the user name column will be fixed to specified value.");
        row("PasswordGroupBox", "Password Column");
        row("PasswordWidthText", "Width of column:");
        row("KeepPasswordColumnFixed", "Treat width of column as fixed:",
            "When checked the width of the password column will be fixed to specified value.");
        row("ExpiryMemo", "Specify the number of days, prior to a  password's expiry date, that the user "
                          "should be warned about the upcoming expiry date.");
        row("ExpiryGroupBox", "Warning period");
        row("NumberOfDaysText", "Number of days:");
    }

    void captionsAndHints()
    {
        QFETCH(QString, control);
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        TOptionsDialogForm dialog(nullptr, Opened());
        // An untyped lookup: any widget with the name passes, and Caption decides how its text is
        // read.
        const QWidget *widget = Child(&dialog, control);
        QVERIFY(widget);
        QCOMPARE(Caption(widget), caption);
        QCOMPARE(widget->toolTip(), hint);
    }

    // Edits and arrow controls have no text that Caption reads, so only their tooltips are
    // checked.
    void editHints_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("hint");
        const auto row = [](const char *control, const char *hint) {
            QTest::newRow(control) << QString::fromLatin1(control) << QString::fromLatin1(hint);
        };
        row("RestoreNonEdit", "Type character to be used to restore Sekrova.");
        row("MinimizeNonEdit", "Type character to be used to minimize Sekrova.");
        row("DescriptionWidthEdit", "Specify width of the description column, when printing.");
        row("DescriptionWidthUpDown", "Increase or decrease width value of the description column.");
        row("UserNameWidthEdit", "Specify width of the user name column, when printing.");
        row("UserNameWidthUpDown", "Increase or decrease width value of the user name column.");
        row("PasswordWidthEdit", "Specify width of the pasword column, when printing.");
        row("PasswordWidthUpDown", "Increase or decrease width value of the password column.");
        row("NumberOfExpiryDaysEdit", "The number of days to be warned prior to password expiry");
        row("NumberOfExpiryDaysUpDown", "The number of days to be warned prior to password expiry");
    }

    void editHints()
    {
        QFETCH(QString, control);
        QFETCH(QString, hint);
        TOptionsDialogForm dialog(nullptr, Opened());
        const QWidget *widget = Child(&dialog, control);
        QVERIFY(widget);
        QCOMPARE(widget->toolTip(), hint);
    }

    void showsAndReturnsItsValues()
    {
        TOptionsDialogForm dialog(nullptr, Opened());
        // Numbers appear as plain decimal text and hotkeys as ALT + letter.
        QCOMPARE(Edit(&dialog, QStringLiteral("DescriptionWidthEdit"))->text(), QStringLiteral("35"));
        QCOMPARE(Edit(&dialog, QStringLiteral("RestoreNonEdit"))->text(), QStringLiteral("ALT + U"));
        QVERIFY(Child<QCheckBox>(&dialog, QStringLiteral("KeepUserNameColumnFixed"))->isChecked());
        // Opened leaves showUserName unset, so this box starts unchecked.
        QVERIFY(!Child<QCheckBox>(&dialog, QStringLiteral("ShowUserNameCheckBox"))->isChecked());
        QCOMPARE(Edit(&dialog, QStringLiteral("ClipboardSecondsEdit"))->text(), QStringLiteral("30"));
        QCOMPARE(Edit(&dialog, QStringLiteral("IdleMinutesEdit"))->text(), QStringLiteral("15"));
        // With nothing changed, Values() must return exactly what the form was built with.
        QCOMPARE(dialog.Values(), Opened());

        // Each click toggles one flag, and changed mirrors exactly those three.
        Child<QCheckBox>(&dialog, QStringLiteral("ShowUserNameCheckBox"))->click();
        Child<QCheckBox>(&dialog, QStringLiteral("MakeBackupCheckBox"))->click();
        Child<QCheckBox>(&dialog, QStringLiteral("LockOnScreenLockCheckBox"))->click();
        OptionValues changed = Opened();
        changed.showUserName = true;
        changed.makeBackUp = false;
        changed.lockOnScreenLock = false;
        QCOMPARE(dialog.Values(), changed);
    }

    void okAndCancelSetTheConfirmedFlag()
    {
        TOptionsDialogForm dialog(nullptr, Opened());
        // Shown so the buttons have a window to hide; both buttons close it, but only OK sets the
        // flag.
        dialog.show();
        Child<QPushButton>(&dialog, QStringLiteral("OkButton"))->click();
        QVERIFY(dialog.WasConfirmed());
        QVERIFY(dialog.isHidden());
        // Shown again to check that Cancel clears the flag an earlier OK set.
        dialog.show();
        Child<QPushButton>(&dialog, QStringLiteral("CancelButton"))->click();
        QVERIFY(!dialog.WasConfirmed());
        QVERIFY(dialog.isHidden());
    }

    void hotkeyCapture_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("shown");
        const QString restore = QStringLiteral("RestoreNonEdit");
        const QString minimize = QStringLiteral("MinimizeNonEdit");
        const Qt::KeyboardModifiers none = Qt::NoModifier;
        // A letter shows uppercase after ALT +, whether or not Alt is held.
        QTest::newRow("letter") << restore << int(Qt::Key_Q) << none << QStringLiteral("ALT + Q");
        QTest::newRow("letter with Alt") << minimize << int(Qt::Key_X) << Qt::KeyboardModifiers(Qt::AltModifier)
                                         << QStringLiteral("ALT + X");
        // Keypad and function keys are expected to show the lowercase letters listed here, not
        // their own names.
        QTest::newRow("keypad 1") << restore << int(Qt::Key_1) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                  << QStringLiteral("ALT + a");
        QTest::newRow("F11") << minimize << int(Qt::Key_F11) << none << QStringLiteral("ALT + z");
        // Digits, a lone modifier and arrow keys are rejected with the text Invalid key.
        QTest::newRow("digit") << restore << int(Qt::Key_5) << none << QStringLiteral("Invalid key");
        QTest::newRow("Shift alone") << restore << int(Qt::Key_Shift) << none << QStringLiteral("Invalid key");
        QTest::newRow("arrow") << minimize << int(Qt::Key_Left) << none << QStringLiteral("Invalid key");
        // A key equal to the other edit's key shows Identical, while repeating the edit's own key
        // is accepted.
        QTest::newRow("restore as minimize") << restore << int(Qt::Key_D) << none << QStringLiteral("Identical");
        QTest::newRow("minimize as restore") << minimize << int(Qt::Key_U) << none << QStringLiteral("Identical");
        QTest::newRow("its own key again") << restore << int(Qt::Key_U) << none << QStringLiteral("ALT + U");
    }

    void hotkeyCapture()
    {
        QFETCH(QString, edit);
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, shown);
        TOptionsDialogForm dialog(nullptr, Opened());
        // The dialog is not shown; the key event goes straight to the edit, which needs no focus
        // here.
        QTest::keyClick(Edit(&dialog, edit), Qt::Key(key), modifiers);
        QCOMPARE(Edit(&dialog, edit)->text(), shown);
    }

    // An edit that shows no key keeps the key it opened with, so that key counts as taken.
    void identicalComparesWithTheKeyTheOtherHotkeyKeeps()
    {
        TOptionsDialogForm dialog(nullptr, Opened());
        QLineEdit *restore = Edit(&dialog, QStringLiteral("RestoreNonEdit"));
        QLineEdit *minimize = Edit(&dialog, QStringLiteral("MinimizeNonEdit"));
        // 5 is rejected, so the minimize edit keeps D and the restore edit's D still clashes with
        // it.
        QTest::keyClick(minimize, Qt::Key_5);
        QTest::keyClick(restore, Qt::Key_D);
        QCOMPARE(restore->text(), QStringLiteral("Identical"));

        // Once minimize holds M, D is free for restore, and then D for minimize clashes in turn.
        QTest::keyClick(minimize, Qt::Key_M);
        QTest::keyClick(restore, Qt::Key_D);
        QCOMPARE(restore->text(), QStringLiteral("ALT + D"));
        QTest::keyClick(minimize, Qt::Key_D);
        QCOMPARE(minimize->text(), QStringLiteral("Identical"));
    }

    void dialogKeysPassThroughTheHotkeyEdits()
    {
        TOptionsDialogForm dialog(nullptr, Opened());
        dialog.show();
        // Tab and Return rely on real focus handling, which needs an active window.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        Child<QTabWidget>(&dialog, QStringLiteral("OptionsPageControl"))->setCurrentIndex(1);
        QLineEdit *restore = Edit(&dialog, QStringLiteral("RestoreNonEdit"));
        restore->setFocus();
        // Tab is not captured as a hotkey: the text stays ALT + U and the focus moves on to the
        // minimize edit.
        QTest::keyClick(restore, Qt::Key_Tab);
        QCOMPARE(restore->text(), QStringLiteral("ALT + U"));
        QVERIFY(Edit(&dialog, QStringLiteral("MinimizeNonEdit"))->hasFocus());

        // Return is not captured either; it reaches the default OK button and confirms the dialog.
        QTest::keyClick(Edit(&dialog, QStringLiteral("MinimizeNonEdit")), Qt::Key_Return);
        QCOMPARE(Edit(&dialog, QStringLiteral("MinimizeNonEdit"))->text(), QStringLiteral("ALT + D"));
        QVERIFY(dialog.WasConfirmed());
    }

    // Typed text is held within the bounds as soon as the edit is left, by the focus or by Enter.
    void typedNumbersAreHeldWithinTheirBounds_data()
    {
        // Bounds traced from the rows: widths 10 to 100, expiry days 0 to 100, clipboard seconds 0
        // to 3600 and idle minutes 0 to 1440; empty or negative text falls to the minimum.
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<QString>("shown");
        const QString description = QStringLiteral("DescriptionWidthEdit");
        const QString password = QStringLiteral("PasswordWidthEdit");
        const QString days = QStringLiteral("NumberOfExpiryDaysEdit");
        QTest::newRow("width 5, focus") << 2 << description << QStringLiteral("5") << false << QStringLiteral("10");
        QTest::newRow("width 150, focus") << 2 << password << QStringLiteral("150") << false << QStringLiteral("100");
        QTest::newRow("width 150, Enter") << 2 << description << QStringLiteral("150") << true << QStringLiteral("100");
        QTest::newRow("width 5, Enter") << 2 << password << QStringLiteral("5") << true << QStringLiteral("10");
        QTest::newRow("width in bounds") << 2 << password << QStringLiteral("42") << true << QStringLiteral("42");
        QTest::newRow("width emptied") << 2 << description << QString() << false << QStringLiteral("10");
        QTest::newRow("width 1000") << 2 << description << QStringLiteral("1000") << false << QStringLiteral("100");
        QTest::newRow("days 101, focus") << 3 << days << QStringLiteral("101") << false << QStringLiteral("100");
        QTest::newRow("days 101, Enter") << 3 << days << QStringLiteral("101") << true << QStringLiteral("100");
        QTest::newRow("days 0") << 3 << days << QStringLiteral("0") << true << QStringLiteral("0");
        QTest::newRow("days -3") << 3 << days << QStringLiteral("-3") << false << QStringLiteral("0");
        QTest::newRow("width -3") << 2 << password << QStringLiteral("-3") << true << QStringLiteral("10");
        // Non-digits are dropped, so typing 1x2 ends as 12.
        QTest::newRow("letters") << 3 << days << QStringLiteral("1x2") << false << QStringLiteral("12");
        const QString clipboard = QStringLiteral("ClipboardSecondsEdit");
        const QString idle = QStringLiteral("IdleMinutesEdit");
        // Page 4 is the Security tab, which holds the clipboard and idle edits.
        QTest::newRow("clipboard 0") << 4 << clipboard << QStringLiteral("0") << true << QStringLiteral("0");
        QTest::newRow("clipboard 5000") << 4 << clipboard << QStringLiteral("5000") << false << QStringLiteral("3600");
        QTest::newRow("clipboard emptied") << 4 << clipboard << QString() << true << QStringLiteral("0");
        QTest::newRow("idle 2000, Enter") << 4 << idle << QStringLiteral("2000") << true << QStringLiteral("1440");
        QTest::newRow("idle -3") << 4 << idle << QStringLiteral("-3") << false << QStringLiteral("0");
    }

    void typedNumbersAreHeldWithinTheirBounds()
    {
        QFETCH(int, page);
        QFETCH(QString, edit);
        QFETCH(QString, typed);
        QFETCH(bool, byEnter);
        QFETCH(QString, shown);
        TOptionsDialogForm dialog(nullptr, Opened());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        Child<QTabWidget>(&dialog, QStringLiteral("OptionsPageControl"))->setCurrentIndex(page);
        QLineEdit *field = Edit(&dialog, edit);
        field->setFocus();
        // Select and Backspace empty the edit so the typed text stands alone; an empty typed value
        // covers the emptied case.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, typed);
        if (byEnter) {
            // Enter confirms through the default OK button, so the clamp must already apply at
            // confirmation.
            QTest::keyClick(field, Qt::Key_Return);
            QVERIFY(dialog.WasConfirmed());
        } else {
            // Moving the focus to OK leaves the edit, which clamps the value without confirming.
            Child(&dialog, QStringLiteral("OkButton"))->setFocus();
        }
        QCOMPARE(field->text(), shown);
        const OptionValues values = dialog.Values();
        // Maps the edit name to its field in Values(); any other edit named in the rows is the
        // expiry days edit.
        const int returned = edit == QLatin1String("DescriptionWidthEdit") ? values.descriptionWidth
                           : edit == QLatin1String("PasswordWidthEdit")    ? values.passwordWidth
                           : edit == QLatin1String("ClipboardSecondsEdit") ? values.clipboardSeconds
                           : edit == QLatin1String("IdleMinutesEdit")      ? values.idleMinutes
                                                                           : values.expiryDays;
        // The returned value must match the clamped text, not what was typed.
        QCOMPARE(returned, shown.toInt());
    }

    void arrowsStepWithinTheBounds()
    {
        TOptionsDialogForm dialog(nullptr, Opened());
        auto *arrows = Child<NumberArrows>(&dialog, QStringLiteral("UserNameWidthUpDown"));
        const QList<QToolButton *> buttons = arrows->findChildren<QToolButton *>();
        QCOMPARE(buttons.size(), 2);
        // The arrow control has two tool buttons in no guaranteed order, so up is picked by its
        // arrow type.
        QToolButton *up = buttons[0]->arrowType() == Qt::UpArrow ? buttons[0] : buttons[1];
        QToolButton *down = up == buttons[0] ? buttons[1] : buttons[0];
        QLineEdit *userName = Edit(&dialog, QStringLiteral("UserNameWidthEdit"));

        // The width starts at its minimum of 10, so down leaves it there, and two ups give 12,
        // which Values() reports too.
        down->click();
        QCOMPARE(userName->text(), QStringLiteral("10"));
        up->click();
        up->click();
        QCOMPARE(userName->text(), QStringLiteral("12"));
        QCOMPARE(dialog.Values().userNameWidth, 12);

        QLineEdit *password = Edit(&dialog, QStringLiteral("PasswordWidthEdit"));
        // Up and Down keys in the edit step like the arrows; 100 is the maximum, so Up leaves it
        // unchanged.
        QTest::keyClick(password, Qt::Key_Up);
        QCOMPARE(password->text(), QStringLiteral("100"));
        QTest::keyClick(password, Qt::Key_Down);
        QCOMPARE(password->text(), QStringLiteral("99"));
    }
};

QTEST_MAIN(TestOptionsDialog)
#include "tst_OptionsDialog.moc"
