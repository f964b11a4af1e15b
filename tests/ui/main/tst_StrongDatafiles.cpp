/*
 * Tests the strong and legacy protection of datafiles as seen through the main window. It checks
 * the offer to make a legacy datafile strong when opening it, and that a refusal is remembered in
 * KeptLegacyFiles. It checks the single error shared by a wrong password and a damaged file, and
 * first-run creation with any characters. It also checks the choice of protection on a change of
 * password, and the encryption label across opening, creating, renaming and reloading. Finally, it
 * checks the Windows-1252 limit on legacy passwords. Tests that expect the upgrade question build
 * the fixture with true as second argument; the others use the default and are asked nothing.
 * Descriptions reads a datafile through DatafileSession directly, independently of the window.
 */
#include "MainWindowFixture.h"

#include "platform/FileDialogs.h"
#include "platform/MessageBoxes.h"
#include "settings/KeptLegacyFiles.h"
#include "settings/SettingsTable.h"
#include "store/DatafileSession.h"
#include "store/KeyMaterial.h"
#include "store/PasswordData.h"
#include "store/PasswordDataHolder.h"
#include "store/StrongContainer.h"
#include "store/StrongError.h"

#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using MessageBoxes::Answer;
using MessageBoxes::Testing::QueueAnswer;
using MessageBoxes::Testing::Shown;

namespace {

const QString kLegacyPassword = QStringLiteral("kestrel-42");
const QString kStrongPassword = QStringLiteral("Stärke 2026");
// The descriptions of the three entries, in list order. Both basic.dat and strong.skx are compared
// with them.
const QStringList kBasicRows{QStringLiteral("Webmail"), QStringLiteral("Online banking"), QStringLiteral("Home router")};

QByteArray Bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Judges from the file's bytes alone whether it is in the strong container.
bool IsStrong(const QString &path)
{
    return StrongContainer::IsStrong(Bytes(path));
}

// What the datafile holds, opened as another program would.
QStringList Descriptions(const QString &path, const QString &password)
{
    // Returns an empty list when the session cannot be opened, so a wrong password or a damaged
    // file shows up as no rows.
    const auto opened = DatafileSession::Open(path, password, DatafileSession::Access::ReadOnly);
    QStringList rows;
    if (!opened.session)
        return rows;
    const PasswordDataHolder &entries = opened.session->Entries();
    for (int i = 0; i < entries.GetCount(); ++i)
        rows.append(entries.Get(i)->Description());
    return rows;
}

// Fills the change-of-password dialog and confirms it.
void FillChangeOfPassword(QDialog *dialog, bool strong, const QString &current, const QString &replacement)
{
    // Sets the protection box, then the current password, then the new one twice, and only then
    // confirms with Ok.
    dialog->findChild<QCheckBox *>(QStringLiteral("StrongCheckBox"))->setChecked(strong);
    dialog->findChild<QLineEdit *>(QStringLiteral("PasswordOneEdit"))->setText(current);
    dialog->findChild<QLineEdit *>(QStringLiteral("PasswordTwoEdit"))->setText(replacement);
    dialog->findChild<QLineEdit *>(QStringLiteral("PasswordThreeEdit"))->setText(replacement);
    dialog->findChild<QPushButton *>(QStringLiteral("OkButton"))->click();
}

}

class TestStrongDatafiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void yesProtectsALegacyDatafileInPlace()
    {
        MainWindowFixture fixture(ExpirySupervisor::kLongestSlice, true);
        const QString path = fixture.CopyFixture(QStringLiteral("basic.dat"));
        // Yes to the single question converts the file in place. The path stays the same, the
        // container becomes strong, and the old password still opens it with the same entries.
        QueueAnswer(Answer::Yes);

        QVERIFY(fixture.StartWith(path, kLegacyPassword));

        QCOMPARE(Shown().size(), 1);
        QCOMPARE(Shown().first().caption, QStringLiteral("Stronger protection"));
        QVERIFY(Shown().first().text.contains(QStringLiteral("Older versions of Sekrova cannot open it afterwards.")));
        QCOMPARE(Shown().first().buttons, MessageBoxes::Buttons::YesNo);
        QVERIFY(IsStrong(path));
        QCOMPARE(Descriptions(path, kLegacyPassword), kBasicRows);
        QCOMPARE(fixture.ListRows(), kBasicRows);
        QCOMPARE(fixture.Panel("EncryptionLabel")->text(), QStringLiteral("Encryption: strong"));
        // A converted file is not left in the list of files kept legacy.
        QVERIFY(!KeptLegacyFiles::Contains(fixture.Settings(), path));
    }

    void noIsRememberedForThatDatafile()
    {
        MainWindowFixture fixture(ExpirySupervisor::kLongestSlice, true);
        const QString path = fixture.CopyFixture(QStringLiteral("basic.dat"));
        const QByteArray before = Bytes(path);
        // No keeps the file legacy and records its path in KeptLegacyFiles. Opening it again
        // therefore asks nothing and leaves its bytes alone.
        QueueAnswer(Answer::No);
        QVERIFY(fixture.StartWith(path, kLegacyPassword));
        QCOMPARE(Shown().size(), 1);

        fixture.Dialogs().EnterPasswords({kLegacyPassword});
        // The second open asks for the password again but shows no upgrade question.
        fixture.Window().OpenDataFile(path);

        QCOMPARE(Shown().size(), 1); // the second open asks nothing
        QCOMPARE(Bytes(path), before);
        QCOMPARE(fixture.ListRows(), kBasicRows);
        QCOMPARE(fixture.Panel("EncryptionLabel")->text(), QStringLiteral("Encryption: legacy"));
        QVERIFY(KeptLegacyFiles::Contains(fixture.Settings(), path));
    }

    void aStrongDatafileOpensWithoutTheQuestion()
    {
        MainWindowFixture fixture(ExpirySupervisor::kLongestSlice, true);
        const QString path = fixture.CopyFixture(QStringLiteral("strong.skx"));
        const QByteArray before = Bytes(path);

        // A file that is already strong gets no question, and opening it changes none of its
        // bytes.
        QVERIFY(fixture.StartWith(path, kStrongPassword));

        QVERIFY(Shown().isEmpty());
        QCOMPARE(fixture.ListRows(), kBasicRows);
        QCOMPARE(fixture.Panel("EncryptionLabel")->text(), QStringLiteral("Encryption: strong"));
        QCOMPARE(Bytes(path), before);
    }

    // A wrong password and a changed byte fail the same check, and say it may be either.
    void wrongPasswordOrDamagedFileAlike_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("damagedByte");
        // Differs from the right password only in the case of its first letter.
        QTest::newRow("wrong password") << QStringLiteral("stärke 2026") << -1;
        // Flipping a bit at offset 100 damages the body, while offset 20 damages the header, as
        // the row names say.
        QTest::newRow("changed byte") << kStrongPassword << 100;
        QTest::newRow("changed header") << kStrongPassword << 20;
    }

    void wrongPasswordOrDamagedFileAlike()
    {
        QFETCH(QString, password);
        QFETCH(int, damagedByte);
        MainWindowFixture fixture;
        const QString path = fixture.CopyFixture(QStringLiteral("strong.skx"));
        if (damagedByte >= 0) {
            QByteArray bytes = Bytes(path);
            // XOR with 0x01 flips only the lowest bit, a one-bit change to the file.
            bytes[damagedByte] = char(bytes[damagedByte] ^ 0x01);
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        }
        const QByteArray before = Bytes(path);
        fixture.Settings().WriteSetting(SettingName::StorageFileEntry, path);
        // One failed attempt and its warning, then Cancel on the next prompt and its warning.
        // FormCreate gives up after a single password error.
        fixture.Dialogs().EnterPasswords({password});
        QueueAnswer(Answer::Ok);
        fixture.Dialogs().Cancel();
        QueueAnswer(Answer::Ok);

        QVERIFY(!fixture.Window().FormCreate({}));

        QCOMPARE(Shown().first().caption, QStringLiteral("Incorrect password!"));
        // All three rows expect the same text, so the message cannot tell a wrong password from a
        // damaged file.
        QCOMPARE(Shown().first().text, StrongError::kWrongPasswordOrDamaged + QStringLiteral("\r\nPlease try again."));
        QCOMPARE(Bytes(path), before);
    }

    void firstRunCreatesAStrongDatafileWithAnyCharacter()
    {
        MainWindowFixture fixture;
        // Cyrillic letters, a check mark and Chinese characters, none of them in Windows-1252, are
        // all accepted for a new strong datafile.
        const QString password = QStringLiteral("Пароль ✓ 密码");
        fixture.Dialogs().EnterPasswords({password, password});

        QVERIFY(fixture.Window().FormCreate({}));

        const QString path = fixture.PathOf(QStringLiteral("PwdDatabase.skx"));
        // No box at all: the two entries match on the first try.
        QVERIFY(Shown().isEmpty());
        QVERIFY(IsStrong(path));
        QVERIFY(DatafileSession::PasswordOpens(path, password));
    }

    // The change of password offers the protection, ticked as the datafile has it now.
    void changeOfPasswordChoosesTheProtection_data()
    {
        QTest::addColumn<QString>("fixtureFile");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("strongChosen");
        QTest::newRow("strong to legacy") << QStringLiteral("strong.skx") << kStrongPassword << false;
        QTest::newRow("legacy to strong") << QStringLiteral("basic.dat") << kLegacyPassword << true;
        QTest::newRow("strong stays strong") << QStringLiteral("strong.skx") << kStrongPassword << true;
    }

    void changeOfPasswordChoosesTheProtection()
    {
        QFETCH(QString, fixtureFile);
        QFETCH(QString, password);
        QFETCH(bool, strongChosen);
        MainWindowFixture fixture;
        const QString path = fixture.CopyFixture(fixtureFile);
        QVERIFY(fixture.StartWith(path, password));
        bool tickedBefore = false;
        // Runs once the change-of-password dialog appears. It records whether the box starts
        // ticked, then fills the dialog and confirms.
        fixture.Dialogs().Then([&](QDialog *dialog) {
            tickedBefore = dialog->findChild<QCheckBox *>(QStringLiteral("StrongCheckBox"))->isChecked();
            FillChangeOfPassword(dialog, strongChosen, password, QStringLiteral("new-pw"));
        });
        QueueAnswer(Answer::Ok);

        fixture.Window().ChangePasswordMenuClick();

        // The box starts ticked exactly for strong.skx, the strong fixture, and unticked for
        // basic.dat.
        QCOMPARE(tickedBefore, fixtureFile.endsWith(QStringLiteral(".skx")));
        QCOMPARE(Shown().last().caption, QStringLiteral("Password's changed!"));
        QCOMPARE(IsStrong(path), strongChosen);
        // Whatever protection was chosen, the new password opens the file with the same three
        // rows.
        QCOMPARE(Descriptions(path, QStringLiteral("new-pw")), kBasicRows);
        QCOMPARE(fixture.Panel("EncryptionLabel")->text(),
                 strongChosen ? QStringLiteral("Encryption: strong") : QStringLiteral("Encryption: legacy"));
    }

    // The encryption label names the open datafile's protection from start-up on, whatever
    // opened, created, renamed or reloaded it, and is hidden while no datafile is open.
    void encryptionLabelFollowsTheOpenDatafile_data()
    {
        QTest::addColumn<QString>("startFile");
        QTest::addColumn<QString>("moment");
        QTest::addColumn<QString>("shown"); // empty: the label is hidden
        QTest::newRow("start-up, legacy") << "basic.dat" << "start-up" << "Encryption: legacy";
        QTest::newRow("start-up, strong") << "strong.skx" << "start-up" << "Encryption: strong";
        // For "damaged", the file is cut short so the open fails and the label stays hidden.
        QTest::newRow("start-up, damaged datafile") << "basic.dat" << "damaged" << "";
        QTest::newRow("open") << "basic.dat" << "open" << "Encryption: strong";
        // Three wrong passwords refuse the second file, so the first stays open with its legacy
        // label.
        QTest::newRow("open refused") << "basic.dat" << "open refused" << "Encryption: legacy";
        QTest::newRow("new datafile") << "basic.dat" << "new" << "Encryption: strong";
        QTest::newRow("change of name") << "strong.skx" << "name" << "Encryption: strong";
        QTest::newRow("reload") << "strong.skx" << "reload" << "Encryption: strong";
    }

    void encryptionLabelFollowsTheOpenDatafile()
    {
        QFETCH(QString, startFile);
        QFETCH(QString, moment);
        QFETCH(QString, shown);
        MainWindowFixture fixture;
        TMain &window = fixture.Window();
        // The label is hidden before any datafile has been opened.
        QVERIFY(!fixture.Panel("EncryptionLabel")->isVisibleTo(&window));
        const QString path = fixture.CopyFixture(startFile);
        const QString password = startFile == QLatin1String("strong.skx") ? kStrongPassword : kLegacyPassword;
        if (moment == QLatin1String("damaged")) {
            // Drops the last 30 bytes; one Ok is queued for the warning the failed open shows.
            QVERIFY(QFile::resize(path, Bytes(path).size() - 30));
            QueueAnswer(Answer::Ok);
        }
        QVERIFY(fixture.StartWith(path, password));

        if (moment == QLatin1String("open")) {
            fixture.Dialogs().EnterPasswords({kStrongPassword});
            window.OpenDataFile(fixture.CopyFixture(QStringLiteral("strong.skx")));
        } else if (moment == QLatin1String("open refused")) {
            for (int attempt = 0; attempt < 3; ++attempt) {
                fixture.Dialogs().EnterPasswords({QStringLiteral("wrong")});
                QueueAnswer(Answer::Ok);
            }
            window.OpenDataFile(fixture.CopyFixture(QStringLiteral("strong.skx")));
        } else if (moment == QLatin1String("new")) {
            // The file dialog answers with fresh.skx. The new datafile is created strong, so the
            // label becomes strong.
            FileDialogs::Testing::QueueAnswer(fixture.PathOf(QStringLiteral("fresh.skx")));
            fixture.Dialogs().EnterPasswords({QStringLiteral("fresh"), QStringLiteral("fresh")});
            window.FileNewDatabaseMenuClick();
        } else if (moment == QLatin1String("name")) {
            // Renaming a strong datafile keeps the strong label.
            FileDialogs::Testing::QueueAnswer(fixture.PathOf(QStringLiteral("renamed.skx")));
            window.ChangeStorageFileMenuClick();
        } else if (moment == QLatin1String("reload")) {
            // A second, exclusive session adds an entry and saves. It is released with reset()
            // before the window touches the file again.
            auto other = DatafileSession::Open(path, password, DatafileSession::Access::Exclusive).session;
            QVERIFY(other);
            other->Entries().Add(PasswordData("Added elsewhere", "u", "p", " ", -1, false, 3, QByteArrayList{}));
            QVERIFY(other->Save().Ok());
            other.reset();
            QueueAnswer(Answer::Ok);
            // Moving an entry makes the window notice the change on disk, warn "Datafile changed!"
            // and reload four rows.
            window.MoveEntryDownButtonClick();
            QCOMPARE(Shown().last().caption, QStringLiteral("Datafile changed!"));
            QCOMPARE(fixture.ListRows().size(), 4);
        }

        // Every queued dialog input and message-box answer must have been used, so no row can pass
        // by skipping a step it set up.
        QVERIFY(fixture.Dialogs().IsDone());
        QCOMPARE(MessageBoxes::Testing::PendingAnswers(), 0);
        const QLabel *label = fixture.Panel("EncryptionLabel");
        QCOMPARE(label->isVisibleTo(&window), !shown.isEmpty());
        if (!shown.isEmpty())
            QCOMPARE(label->text(), shown);
    }

    // A message of the open shows over the list of the datafile being opened, never over
    // the entries of the one it replaced.
    void theListShowsTheNewDatafileWhileOpeningAsks()
    {
        MainWindowFixture fixture(ExpirySupervisor::kLongestSlice, true);
        // No to the upgrade question keeps empty.dat legacy, and the start-up asks nothing more.
        QueueAnswer(Answer::No);
        QVERIFY(fixture.StartWith(fixture.CopyFixture(QStringLiteral("empty.dat")), QStringLiteral("secret")));
        QStringList rowsWhileAsked;
        fixture.Dialogs().EnterPasswords({kLegacyPassword});
        // The dialog that appears while basic.dat is opening is dismissed with Escape. The rows
        // read at that moment must already be basic.dat's.
        fixture.Dialogs().Then([&](QDialog *question) {
            rowsWhileAsked = fixture.ListRows();
            QTest::keyClick(question, Qt::Key_Escape);
        });

        fixture.Window().OpenDataFile(fixture.CopyFixture(QStringLiteral("basic.dat")));

        QVERIFY(fixture.Dialogs().IsDone());
        QCOMPARE(rowsWhileAsked, kBasicRows);
        // Escaping that dialog does not undo the open; basic.dat's rows stay listed.
        QCOMPARE(fixture.ListRows(), kBasicRows);
    }

    // Only a legacy datafile limits its password to Windows-1252; the prompt names what it cannot hold.
    void promptNamesACharacterNoLegacyPasswordHolds_data()
    {
        QTest::addColumn<QString>("fixtureFile");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        // The check mark is outside Windows-1252. The legacy prompt names it and its code point
        // instead of reporting a wrong password.
        QTest::newRow("legacy, beyond Windows-1252")
            << QStringLiteral("basic.dat") << kLegacyPassword + QStringLiteral("✓")
            << QStringLiteral("The character \"✓\" (U+2713) cannot be part of a password of the legacy "
                              "encryption, which holds Windows-1252 text only.\r\nPlease try again.");
        // The euro sign is in Windows-1252, so this password is merely wrong.
        QTest::newRow("legacy, Windows-1252") << QStringLiteral("basic.dat") << kLegacyPassword + QStringLiteral("€")
                                              << QStringLiteral("Incorrect password!\r\nPlease try again.");
        // A strong datafile accepts the check mark and reports the shared
        // wrong-password-or-damaged text.
        QTest::newRow("strong takes any character")
            << QStringLiteral("strong.skx") << kStrongPassword + QStringLiteral("✓")
            << StrongError::kWrongPasswordOrDamaged + QStringLiteral("\r\nPlease try again.");
    }

    void promptNamesACharacterNoLegacyPasswordHolds()
    {
        QFETCH(QString, fixtureFile);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        MainWindowFixture fixture;
        fixture.Settings().WriteSetting(SettingName::StorageFileEntry, fixture.CopyFixture(fixtureFile));
        fixture.Dialogs().EnterPasswords({typed});
        // One Ok for the first error, then Cancel on the second prompt and one Ok for its warning.
        QueueAnswer(Answer::Ok);
        fixture.Dialogs().Cancel();
        QueueAnswer(Answer::Ok);

        QVERIFY(!fixture.Window().FormCreate({}));

        QCOMPARE(Shown().first().caption, QStringLiteral("Incorrect password!"));
        QCOMPARE(Shown().first().text, text);
    }

    void changeOfPasswordNamesACharacterNoLegacyPasswordHolds()
    {
        MainWindowFixture fixture;
        const QString path = fixture.CopyFixture(QStringLiteral("basic.dat"));
        QVERIFY(fixture.StartWith(path, kLegacyPassword));
        const QByteArray before = Bytes(path);
        fixture.Dialogs().Then([](QDialog *dialog) {
            // The key emoji is named as one character, U+1F511, even though QString holds it as a
            // surrogate pair. The change is refused and the datafile left untouched.
            FillChangeOfPassword(dialog, false, QStringLiteral("🔑"), QStringLiteral("new-pw"));
        });
        QueueAnswer(Answer::Ok);

        fixture.Window().ChangePasswordMenuClick();

        QCOMPARE(Shown().size(), 1);
        QCOMPARE(Shown().first().text,
                 QStringLiteral("The character \"🔑\" (U+1F511) cannot be part of a password of the legacy "
                                "encryption, which holds Windows-1252 text only.\r\nPassword will NOT be changed."));
        QCOMPARE(Bytes(path), before);
    }

    void legacyProtectionRefusesCharactersOutsideWindows1252()
    {
        MainWindowFixture fixture;
        const QString path = fixture.CopyFixture(QStringLiteral("strong.skx"));
        QVERIFY(fixture.StartWith(path, kStrongPassword));
        const QByteArray before = Bytes(path);
        fixture.Dialogs().Then([](QDialog *dialog) {
            // Choosing legacy protection for a password of Chinese characters is refused with
            // "Password not usable!", and the strong datafile stays as it was.
            FillChangeOfPassword(dialog, false, kStrongPassword, QStringLiteral("密码"));
        });
        QueueAnswer(Answer::Ok);

        fixture.Window().ChangePasswordMenuClick();

        QCOMPARE(Shown().size(), 1);
        QCOMPARE(Shown().first().caption, QStringLiteral("Password not usable!"));
        QVERIFY(Shown().first().text.startsWith(QStringLiteral("The character \"密\" (U+5BC6) cannot be part of a "
                                                               "password of the legacy encryption")));
        QCOMPARE(Bytes(path), before);
    }
};

QTEST_MAIN(TestStrongDatafiles)
#include "tst_StrongDatafiles.moc"
