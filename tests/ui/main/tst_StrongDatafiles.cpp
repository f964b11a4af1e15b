#include "MainWindowFixture.h"

#include "platform/MessageBoxes.h"
#include "settings/KeptLegacyFiles.h"
#include "settings/SettingsTable.h"
#include "store/DatafileSession.h"
#include "store/KeyMaterial.h"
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
const QStringList kBasicRows{QStringLiteral("Webmail"), QStringLiteral("Online banking"), QStringLiteral("Home router")};

QByteArray Bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool IsStrong(const QString &path)
{
    return StrongContainer::IsStrong(Bytes(path));
}

// What the datafile holds, opened as another program would.
QStringList Descriptions(const QString &path, const QString &password)
{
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
        QueueAnswer(Answer::Yes);

        QVERIFY(fixture.StartWith(path, kLegacyPassword));

        QCOMPARE(Shown().size(), 1);
        QCOMPARE(Shown().first().caption, QStringLiteral("Stronger protection"));
        QVERIFY(Shown().first().text.contains(QStringLiteral("Older versions of Sekrova cannot open it afterwards.")));
        QCOMPARE(Shown().first().buttons, MessageBoxes::Buttons::YesNo);
        QVERIFY(IsStrong(path));
        QCOMPARE(Descriptions(path, kLegacyPassword), kBasicRows);
        QCOMPARE(fixture.ListRows(), kBasicRows);
        fixture.Window().SelectEntry(1);
        QCOMPARE(fixture.Panel("DatafilePanel")->text(), QStringLiteral("basic.dat \u2014 strong"));
        QVERIFY(!KeptLegacyFiles::Contains(fixture.Settings(), path));
    }

    void noIsRememberedForThatDatafile()
    {
        MainWindowFixture fixture(ExpirySupervisor::kLongestSlice, true);
        const QString path = fixture.CopyFixture(QStringLiteral("basic.dat"));
        const QByteArray before = Bytes(path);
        QueueAnswer(Answer::No);
        QVERIFY(fixture.StartWith(path, kLegacyPassword));
        QCOMPARE(Shown().size(), 1);

        fixture.Dialogs().EnterPasswords({kLegacyPassword});
        fixture.Window().OpenDataFile(path);

        QCOMPARE(Shown().size(), 1); // the second open asks nothing
        QCOMPARE(Bytes(path), before);
        QCOMPARE(fixture.ListRows(), kBasicRows);
        QCOMPARE(fixture.Panel("DatafilePanel")->text(), QStringLiteral("basic.dat \u2014 legacy"));
        QVERIFY(KeptLegacyFiles::Contains(fixture.Settings(), path));
    }

    void aStrongDatafileOpensWithoutTheQuestion()
    {
        MainWindowFixture fixture(ExpirySupervisor::kLongestSlice, true);
        const QString path = fixture.CopyFixture(QStringLiteral("strong.skx"));
        const QByteArray before = Bytes(path);

        QVERIFY(fixture.StartWith(path, kStrongPassword));

        QVERIFY(Shown().isEmpty());
        QCOMPARE(fixture.ListRows(), kBasicRows);
        fixture.Window().SelectEntry(1);
        QCOMPARE(fixture.Panel("DatafilePanel")->text(), QStringLiteral("strong.skx \u2014 strong"));
        QCOMPARE(Bytes(path), before);
    }

    // A wrong password and a changed byte fail the same check, and say it may be either.
    void wrongPasswordOrDamagedFileAlike_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("damagedByte");
        QTest::newRow("wrong password") << QStringLiteral("stärke 2026") << -1;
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
            bytes[damagedByte] = char(bytes[damagedByte] ^ 0x01);
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        }
        const QByteArray before = Bytes(path);
        fixture.Settings().WriteSetting(SettingName::StorageFileEntry, path);
        fixture.Dialogs().EnterPasswords({password});
        QueueAnswer(Answer::Ok);
        fixture.Dialogs().Cancel();
        QueueAnswer(Answer::Ok);

        QVERIFY(!fixture.Window().FormCreate({}));

        QCOMPARE(Shown().first().caption, QStringLiteral("Incorrect password!"));
        QCOMPARE(Shown().first().text, StrongError::kWrongPasswordOrDamaged + QStringLiteral("\r\nPlease try again."));
        QCOMPARE(Bytes(path), before);
    }

    void firstRunCreatesAStrongDatafileWithAnyCharacter()
    {
        MainWindowFixture fixture;
        const QString password = QStringLiteral("Пароль ✓ 密码");
        fixture.Dialogs().EnterPasswords({password, password});

        QVERIFY(fixture.Window().FormCreate({}));

        const QString path = fixture.PathOf(QStringLiteral("PwdDatabase.skx"));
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
        fixture.Dialogs().Then([&](QDialog *dialog) {
            tickedBefore = dialog->findChild<QCheckBox *>(QStringLiteral("StrongCheckBox"))->isChecked();
            FillChangeOfPassword(dialog, strongChosen, password, QStringLiteral("new-pw"));
        });
        QueueAnswer(Answer::Ok);

        fixture.Window().ChangePasswordMenuClick();

        QCOMPARE(tickedBefore, fixtureFile.endsWith(QStringLiteral(".skx")));
        QCOMPARE(Shown().last().caption, QStringLiteral("Password's changed!"));
        QCOMPARE(IsStrong(path), strongChosen);
        QCOMPARE(Descriptions(path, QStringLiteral("new-pw")), kBasicRows);
        QCOMPARE(fixture.Panel("DatafilePanel")->text(),
                 fixtureFile + (strongChosen ? QStringLiteral(" \u2014 strong") : QStringLiteral(" \u2014 legacy")));
    }

    // Only a legacy datafile limits its password to Windows-1252; the prompt names what it cannot hold.
    void promptNamesACharacterNoLegacyPasswordHolds_data()
    {
        QTest::addColumn<QString>("fixtureFile");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::newRow("legacy, beyond Windows-1252")
            << QStringLiteral("basic.dat") << kLegacyPassword + QStringLiteral("✓")
            << QStringLiteral("The character \"✓\" (U+2713) cannot be part of a password of the legacy "
                              "encryption, which holds Windows-1252 text only.\r\nPlease try again.");
        QTest::newRow("legacy, Windows-1252") << QStringLiteral("basic.dat") << kLegacyPassword + QStringLiteral("€")
                                              << QStringLiteral("Incorrect password!\r\nPlease try again.");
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
