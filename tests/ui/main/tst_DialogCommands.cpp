/*
 * Drives commands that open dialogs of their own: printing to a PDF file when no printer exists,
 * the about box, the password generator and the options dialog. Print tests queue file dialog and
 * message box answers. The others queue a ModalScript action that reads the dialog and closes it,
 * then check the window, clipboard, settings and hotkeys afterwards.
 */
#include "MainWindowFixture.h"

#include "platform/FileDialogs.h"
#include "platform/MessageBoxes.h"
#include "settings/SettingsTable.h"
#include "ui/print/ListingPrinter.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

QByteArray Bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}

// The main window's commands that open a dialog of their own reach it.
class TestDialogCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void printingWithoutAPrinterWritesAPdf()
    {
        // With a printer found the listing would go to it, so the PDF path cannot be exercised and
        // the test is skipped.
        if (!ListingPrinter::FindSystemPrinter().isEmpty())
            QSKIP("this machine has a printer; the listing would go there");
        MainWindowFixture fixture;
        QVERIFY(fixture.StartWith(fixture.CopyFixture(QStringLiteral("basic.dat")), QStringLiteral("kestrel-42")));
        const QString pdf = fixture.PathOf(QStringLiteral("listing.pdf"));
        // The file dialog gets the PDF path, and Ok closes the notice that follows.
        FileDialogs::Testing::QueueAnswer(pdf);
        MessageBoxes::Testing::QueueAnswer(MessageBoxes::Answer::Ok);

        fixture.Window().findChild<QAction *>(QStringLiteral("PrintDatabaseButton"))->trigger();

        const MessageBoxes::Testing::ShownBox written{
            QStringLiteral("Print to file"),
            QStringLiteral("The listing was written to\r\n\"") + pdf
                + QStringLiteral("\"\r\nIt shows every password in plain text."),
            MessageBoxes::Icon::Information, MessageBoxes::Buttons::Ok};
        // Exactly one box is shown, with this caption, text, icon and buttons.
        QCOMPARE(MessageBoxes::Testing::Shown(), QList{written});
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The written file starts with the PDF header.
        QVERIFY(file.read(5) == "%PDF-");
        // It holds every password: nobody but the owner may read it.
        QCOMPARE(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    }

    void printingRefusesTheDatafileAndItsBackup()
    {
        if (!ListingPrinter::FindSystemPrinter().isEmpty())
            QSKIP("this machine has a printer; the listing would go there");
        MainWindowFixture fixture;
        const QString datafile = fixture.CopyFixture(QStringLiteral("basic.dat"));
        QVERIFY(fixture.StartWith(datafile, QStringLiteral("kestrel-42")));
        const QString backup = fixture.CopyFixture(QStringLiteral("basic.dat"), QStringLiteral("basic.dat.backup"));
        const QString link = fixture.PathOf(QStringLiteral("listing.pdf"));
        // A symbolic link to the datafile is refused as well, so the check goes by the file a name
        // points at and not only by the name.
        QVERIFY(QFile::link(datafile, link));
        const QByteArray before = Bytes(datafile);

        // Each refusal leads back to the file dialog, until the user cancels it.
        for (const QString &path : {datafile, link, backup}) {
            // Each refused path takes one file dialog answer and one Ok for its refusal box.
            FileDialogs::Testing::QueueAnswer(path);
            MessageBoxes::Testing::QueueAnswer(MessageBoxes::Answer::Ok);
        }
        // An empty name cancels the file dialog and ends the retries.
        FileDialogs::Testing::QueueAnswer(QString());

        fixture.Window().FilePrintMenuClick();

        // All four file dialog answers were used, and three refusal boxes were shown.
        QCOMPARE(FileDialogs::Testing::PendingAnswers(), 0);
        const QList<MessageBoxes::Testing::ShownBox> shown = MessageBoxes::Testing::Shown();
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown[1].caption, QStringLiteral("Print to file"));
        // The box names the path as chosen, here the link, not the file it points to.
        QCOMPARE(shown[1].text, QStringLiteral("\"") + link
                                    + QStringLiteral("\"\r\nis the datafile or its backup.\r\nPlease specify another file."));
        QCOMPARE(Bytes(datafile), before);
        QCOMPARE(Bytes(backup), before);
        // The link is still a link, so nothing was written through it or over it.
        QVERIFY(QFileInfo(link).isSymLink());
        // The dialog opened again at the name just refused.
        QCOMPARE(FileDialogs::Testing::Shown().last().request.fileName, QStringLiteral("basic.dat.backup"));
    }

    void printingAsksBeforeReplacingAFile()
    {
        if (!ListingPrinter::FindSystemPrinter().isEmpty())
            QSKIP("this machine has a printer; the listing would go there");
        MainWindowFixture fixture;
        QVERIFY(fixture.StartWith(fixture.CopyFixture(QStringLiteral("basic.dat")), QStringLiteral("kestrel-42")));
        const QString pdf = fixture.PathOf(QStringLiteral("listing.pdf"));
        QFile old(pdf);
        // A small non-PDF file shows whether it was replaced.
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("keep me") == 7);
        old.close();

        // No: the file stays, and the dialog comes back.
        FileDialogs::Testing::QueueAnswer(pdf);
        // No keeps the file, and the empty answer after it closes the reopened dialog.
        MessageBoxes::Testing::QueueAnswer(MessageBoxes::Answer::No);
        FileDialogs::Testing::QueueAnswer(QString());
        fixture.Window().FilePrintMenuClick();
        const MessageBoxes::Testing::ShownBox question{
            QStringLiteral("File exists!"),
            QStringLiteral("Are you sure you want to overwrite the file\r\n\"") + pdf + QStringLiteral("\"?"),
            MessageBoxes::Icon::Warning, MessageBoxes::Buttons::YesNo};
        QCOMPARE(MessageBoxes::Testing::Shown(), QList{question});
        QCOMPARE(Bytes(pdf), QByteArray("keep me"));

        // Yes: replaced by the listing.
        MessageBoxes::Testing::Reset();
        FileDialogs::Testing::QueueAnswer(pdf);
        // Yes answers the overwrite question, and Ok the notice that the listing was written.
        MessageBoxes::Testing::QueueAnswer(MessageBoxes::Answer::Yes);
        MessageBoxes::Testing::QueueAnswer(MessageBoxes::Answer::Ok);
        fixture.Window().FilePrintMenuClick();
        QCOMPARE(MessageBoxes::Testing::Shown().last().caption, QStringLiteral("Print to file"));
        QVERIFY(Bytes(pdf).startsWith("%PDF-"));
    }

    void aboutNamesTheOpenDatafileAndItsProtection()
    {
        MainWindowFixture fixture;
        const QString path = fixture.CopyFixture(QStringLiteral("basic.dat"));
        QVERIFY(fixture.StartWith(path, QStringLiteral("kestrel-42")));
        QString shown;
        // The action reads the label while the dialog is open, then closes it with OK; shown is
        // captured by reference and read after the trigger returns.
        fixture.Dialogs().Then([&shown](QDialog *dialog) {
            shown = dialog->findChild<QLabel *>(QStringLiteral("DatafileLabel"))->text();
            dialog->findChild<QPushButton *>(QStringLiteral("OkButton"))->click();
        });

        fixture.Window().findChild<QAction *>(QStringLiteral("HelpAboutSekrovaMenu"))->trigger();

        // The label names the opened path and the legacy protection of this fixture datafile.
        QCOMPARE(shown, QStringLiteral("Datafile: ") + path + QStringLiteral("\nEncryption: legacy"));
    }

    void generatePasswordShowsEightCharacters()
    {
        MainWindowFixture fixture;
        QVERIFY(fixture.StartWith(fixture.CopyFixture(QStringLiteral("basic.dat")), QStringLiteral("kestrel-42")));
        QString shown;
        fixture.Dialogs().Then([&shown](QDialog *dialog) {
            shown = dialog->findChild<QLineEdit *>(QStringLiteral("GeneratedPasswordEdit"))->text();
            // Copying before closing lets the test compare the clipboard with the shown password.
            dialog->findChild<QPushButton *>(QStringLiteral("CopyPwdButton"))->click();
            dialog->findChild<QPushButton *>(QStringLiteral("CloseButton"))->click();
        });

        fixture.Window().findChild<QAction *>(QStringLiteral("GeneratepasswordMenu"))->trigger();

        // The generated password has eight characters and is the last text put on the clipboard.
        QCOMPARE(shown.size(), 8);
        QCOMPARE(fixture.Clipboard().History().last(), shown);
    }

    void optionsApplyAtOnce()
    {
        MainWindowFixture fixture;
        QVERIFY(fixture.StartWith(fixture.CopyFixture(QStringLiteral("basic.dat")), QStringLiteral("kestrel-42")));
        const auto showPassword = [](QDialog *dialog) {
            dialog->findChild<QCheckBox *>(QStringLiteral("ShowPasswordCheckBox"))->setChecked(true);
        };
        const auto *password = fixture.Window().findChild<QLineEdit *>(QStringLiteral("PasswordNonEdit"));

        // Cancel discards the ticked box, so the password stays masked.
        fixture.Dialogs().Then([&showPassword](QDialog *dialog) {
            showPassword(dialog);
            dialog->findChild<QPushButton *>(QStringLiteral("CancelButton"))->click();
        });
        fixture.Window().findChild<QAction *>(QStringLiteral("OptionsMenu"))->trigger();
        QCOMPARE(password->echoMode(), QLineEdit::Password);

        // OK applies the option at once: the password field shows plain text, the setting reads
        // TRUE, and two global hotkeys are registered.
        fixture.Dialogs().Then([&showPassword](QDialog *dialog) {
            showPassword(dialog);
            dialog->findChild<QPushButton *>(QStringLiteral("OkButton"))->click();
        });
        fixture.Window().findChild<QAction *>(QStringLiteral("OptionsMenu"))->trigger();
        QCOMPARE(password->echoMode(), QLineEdit::Normal);
        QCOMPARE(fixture.Settings().ReadSetting(SettingName::ShowPasswordEntry), QStringLiteral("TRUE"));
        QCOMPARE(fixture.Hotkeys().Registered().size(), 2);
    }
};

QTEST_MAIN(TestDialogCommands)
#include "tst_DialogCommands.moc"
