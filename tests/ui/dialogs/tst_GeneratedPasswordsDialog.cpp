/*
 * Tests the generated password dialog, TGenPwdDlg, given a password and a RecordingClipboard whose
 * History lists every text it was handed. One test checks texts, fonts, size and centring without
 * showing the dialog. The others start a zero-delay timer before exec(), so the callback runs
 * inside the dialog's own event loop, finds the shown modal with ShownDialog, and acts through Do
 * by clicking a button or sending a key to the focused control. Copying by button or Enter must
 * put the password on the clipboard and leave the dialog open, while Close and Esc must reject it
 * with nothing copied.
 */
#include "RecordingClipboard.h"

#include "ui/dialogs/TGenPwdDlg.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace {

const QString kPassword = QStringLiteral("aZ09xY7q");

// The modal dialog once it has the keyboard, so that keys reach its focused control. A dialog
// that never becomes active is still returned, to be closed; the checks on focus catch it.
QWidget *ShownDialog()
{
    QWidget *shown = QApplication::activeModalWidget();
    if (shown)
        (void)QTest::qWaitForWindowActive(shown);
    return shown;
}

enum class Press { CopyButton, CloseButton, EnterKey, EscKey };

void Do(Press press, QWidget *dialog)
{
    // Keys go to whichever control has focus, falling back to the dialog itself when nothing does;
    // buttons are clicked by name whatever has focus.
    QWidget *focused = QApplication::focusWidget() ? QApplication::focusWidget() : dialog;
    switch (press) {
    case Press::CopyButton:
        dialog->findChild<QPushButton *>(QStringLiteral("CopyPwdButton"))->click();
        break;
    case Press::CloseButton:
        dialog->findChild<QPushButton *>(QStringLiteral("CloseButton"))->click();
        break;
    case Press::EnterKey:
        QTest::keyClick(focused, Qt::Key_Return);
        break;
    case Press::EscKey:
        QTest::keyClick(focused, Qt::Key_Escape);
        break;
    }
}

}

Q_DECLARE_METATYPE(Press)

class TestGeneratedPasswordsDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsThePasswordWithItsTexts();
    void copyPutsThePasswordOnTheClipboardAndStaysOpen_data();
    void copyPutsThePasswordOnTheClipboardAndStaysOpen();
    void closeAndEscEndTheDialogWithoutCopying_data();
    void closeAndEscEndTheDialogWithoutCopying();
};

void TestGeneratedPasswordsDialog::showsThePasswordWithItsTexts()
{
    RecordingClipboard clipboard;
    TGenPwdDlg dialog(nullptr, kPassword, clipboard);

    QCOMPARE(dialog.windowTitle(), QStringLiteral("Generated password"));
    const auto *header = dialog.findChild<QLabel *>(QStringLiteral("HeaderLabel"));
    QVERIFY(header);
    QCOMPARE(header->text(), QStringLiteral("The generated password is:"));
    QVERIFY(header->font().bold());
    // The header must be drawn larger than the dialog's own font, besides being bold.
    QVERIFY(header->font().pointSizeF() > dialog.font().pointSizeF());
    const auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("GeneratedPasswordEdit"));
    QVERIFY(edit);
    QCOMPARE(edit->text(), kPassword);
    QVERIFY(edit->isReadOnly());
    QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("CopyPwdButton"))->text(), QStringLiteral("Copy"));
    QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("CloseButton"))->text(), QStringLiteral("Close"));

    QCOMPARE(dialog.size(), QSize(292, 177));
    // The dialog is centred on the available area of its screen, not on a parent, since none is
    // given.
    QCOMPARE(dialog.geometry().center(), dialog.screen()->availableGeometry().center());
    // Merely building the dialog must copy nothing.
    QVERIFY(clipboard.History().isEmpty());
}

void TestGeneratedPasswordsDialog::copyPutsThePasswordOnTheClipboardAndStaysOpen_data()
{
    QTest::addColumn<Press>("press");
    QTest::newRow("Copy button") << Press::CopyButton;
    QTest::newRow("Enter") << Press::EnterKey;
}

void TestGeneratedPasswordsDialog::copyPutsThePasswordOnTheClipboardAndStaysOpen()
{
    QFETCH(Press, press);
    RecordingClipboard clipboard;
    TGenPwdDlg dialog(nullptr, kPassword, clipboard);
    QString focusedAtStart;
    bool openAfterCopies = false;

    // The dialog is the timer's context, so the callback is dropped if the dialog is gone before
    // the loop runs.
    QTimer::singleShot(0, &dialog, [&] {
        QWidget *shown = ShownDialog();
        if (!shown)
            return;
        if (QApplication::focusWidget())
            focusedAtStart = QApplication::focusWidget()->objectName();
        // Pressing twice checks that each press copies again, giving two clipboard entries, and
        // that the first press did not close the dialog.
        Do(press, shown);
        Do(press, shown);
        // Visibility is read before Close is clicked, and that click ends exec() so the test
        // cannot hang.
        openAfterCopies = shown->isVisible();
        Do(Press::CloseButton, shown);
    });
    dialog.exec();

    // Focus starts on the password edit, so the Enter row shows Enter copies even while that edit
    // has focus.
    QCOMPARE(focusedAtStart, QStringLiteral("GeneratedPasswordEdit"));
    QVERIFY(openAfterCopies);
    QCOMPARE(clipboard.History(), QStringList({kPassword, kPassword}));
}

void TestGeneratedPasswordsDialog::closeAndEscEndTheDialogWithoutCopying_data()
{
    QTest::addColumn<Press>("press");
    QTest::newRow("Close button") << Press::CloseButton;
    QTest::newRow("Esc") << Press::EscKey;
}

void TestGeneratedPasswordsDialog::closeAndEscEndTheDialogWithoutCopying()
{
    QFETCH(Press, press);
    RecordingClipboard clipboard;
    TGenPwdDlg dialog(nullptr, kPassword, clipboard);

    QTimer::singleShot(0, &dialog, [&] {
        if (QWidget *shown = ShownDialog())
            Do(press, shown);
    });
    // Close and Esc must both make exec() return Rejected.
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));

    QVERIFY(!dialog.isVisible());
    QVERIFY(clipboard.History().isEmpty());
}

QTEST_MAIN(TestGeneratedPasswordsDialog)
#include "tst_GeneratedPasswordsDialog.moc"
