#include "MainWindowFixture.h"

#include "platform/FileDialogs.h"
#include "settings/SettingsTable.h"
#include "ui/print/ListingPrinter.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The main window's commands that open a dialog of their own reach it.
class TestDialogCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void printingWithoutAPrinterWritesAPdf()
    {
        if (!ListingPrinter::FindSystemPrinter().isEmpty())
            QSKIP("this machine has a printer; the listing would go there");
        MainWindowFixture fixture;
        QVERIFY(fixture.StartWith(fixture.CopyFixture(QStringLiteral("basic.dat")), QStringLiteral("kestrel-42")));
        const QString pdf = fixture.PathOf(QStringLiteral("listing.pdf"));
        FileDialogs::Testing::QueueAnswer(pdf);

        fixture.Window().findChild<QAction *>(QStringLiteral("PrintDatabaseButton"))->trigger();

        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(5) == "%PDF-");
        // It holds every password: nobody but the owner may read it.
        QCOMPARE(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    }

    void generatePasswordShowsEightCharacters()
    {
        MainWindowFixture fixture;
        QVERIFY(fixture.StartWith(fixture.CopyFixture(QStringLiteral("basic.dat")), QStringLiteral("kestrel-42")));
        QString shown;
        fixture.Dialogs().Then([&shown](QDialog *dialog) {
            shown = dialog->findChild<QLineEdit *>(QStringLiteral("GeneratedPasswordEdit"))->text();
            dialog->findChild<QPushButton *>(QStringLiteral("CopyPwdButton"))->click();
            dialog->findChild<QPushButton *>(QStringLiteral("CloseButton"))->click();
        });

        fixture.Window().findChild<QAction *>(QStringLiteral("GeneratepasswordMenu"))->trigger();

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

        fixture.Dialogs().Then([&showPassword](QDialog *dialog) {
            showPassword(dialog);
            dialog->findChild<QPushButton *>(QStringLiteral("CancelButton"))->click();
        });
        fixture.Window().findChild<QAction *>(QStringLiteral("OptionsMenu"))->trigger();
        QCOMPARE(password->echoMode(), QLineEdit::Password);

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
