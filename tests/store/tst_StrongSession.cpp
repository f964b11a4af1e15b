// A session over a strong datafile: it opens from the password as typed, saves under a fresh
// nonce without deriving again, converts either way without losing an entry, and tells a
// wrong password and a changed byte alike.
#include "StoreTestSupport.h"

#include "store/DatafileSession.h"
#include "store/KeyMaterial.h"
#include "store/PasswordData.h"
#include "store/PasswordDataHolder.h"
#include "store/StrongContainer.h"
#include "store/StrongError.h"
#include "store/StrongKey.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace StoreTest;
using Status = DatafileSession::OpenResult::Status;
using Access = DatafileSession::Access;
using Protection = KeyMaterial::Protection;

namespace {

// The fixture directory comes from a preprocessor macro. Tests only read from it; every write goes
// to a copy in the temporary directory.
const QDir kFixtures(QStringLiteral(SEKROVA_FIXTURES_DIR));
// The umlaut matters: fixtureUnlocksOnce checks that the same text without it does not unlock the
// file.
const QString kStrongPassword = QStringLiteral("Stärke 2026");
// Password of the legacy fixture basic.dat. The legacy-to-strong round trip ends back on this
// password.
const QString kLegacyPassword = QStringLiteral("kestrel-42");

// Keeps the holder's order, so comparing two lists checks the order of the entries as well as
// their descriptions.
QByteArrayList Descriptions(const DatafileSession &session)
{
    QByteArrayList descriptions;
    for (int i = 0; i < session.Entries().GetCount(); ++i)
        descriptions << session.Entries().Get(i)->GetDescription();
    return descriptions;
}

// Calls value(), which throws std::bad_optional_access if no key is made. Only call it with
// passwords the chosen protection accepts; newPasswordOfEachProtection shows that legacy refuses
// some.
KeyMaterial NewKey(const QString &typed, Protection protection)
{
    return KeyMaterial::ForNewPassword(typed, protection).value();
}

// The 16 bytes from offset 18 of a strong file. freshNonceEverySaveFreshSaltEveryChange expects a
// save to keep them and a key change to replace them.
QByteArray Salt(const QByteArray &file)
{
    return file.mid(18, 16);
}

// The 24 bytes from offset 34, so the header runs up to offset 58, where the "cut" row truncates
// the file.
QByteArray Nonce(const QByteArray &file)
{
    return file.mid(34, 24);
}

}

class TestStrongSession : public QObject
{
    Q_OBJECT

private:
    // QFile::copy does not overwrite an existing file, so the remove comes first. This lets a
    // second copy of the same fixture replace the first.
    QString Copy(const QString &fixture)
    {
        const QString path = m_dir->filePath(fixture);
        QFile::remove(path);
        QFile::copy(kFixtures.filePath(fixture), path);
        // A copy keeps the source file's permissions, so owner read and write are set here to let
        // tests save to the copy.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return path;
    }

    // init replaces this before each test, so every test starts with an empty directory and the
    // previous one is removed along with its files.
    std::unique_ptr<QTemporaryDir> m_dir;

private Q_SLOTS:
    // Runs once before any test function, so every strong file these tests write uses these costs.
    void initTestCase() { StrongContainer::SetWriteCostsForTests({1, 8192}); }
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

    // A password with a snowman and a character outside the BMP still gives a strong key. The
    // saved file must not contain the entry's password as plain bytes, and reopening it from the
    // typed text must raise no note.
    void createSaveAndOpenAgain()
    {
        const QString path = m_dir->filePath(QStringLiteral("new.skx"));
        const QString typed = QStringLiteral("any ☃ character \U0001F511");
        auto created = DatafileSession::Create(path, NewKey(typed, Protection::Strong));
        QCOMPARE(created.status, Status::Opened);
        created.session->Entries().Add(PasswordData("Mail", "me", "secret", " ", -1, false, 3, {"line"}));
        QVERIFY(created.session->Save().Ok());
        QVERIFY(StrongContainer::IsStrong(ReadBytes(path)));
        QVERIFY(!ReadBytes(path).contains("secret"));

        RecordingNotifier notifier;
        const auto opened = DatafileSession::Open(path, typed, Access::ReadWrite, &notifier);
        QCOMPARE(opened.status, Status::Opened);
        QVERIFY(notifier.notes.isEmpty());
        QCOMPARE(opened.session->Key().GetProtection(), Protection::Strong);
        QCOMPARE(Descriptions(*opened.session), QByteArrayList{"Mail"});
        QCOMPARE(opened.session->Entries().Get(0)->GetPassword(), QByteArray("secret"));
    }

    // Unlock returns a key only for the exact text. That key opens the file and answers IsMadeFrom
    // for the right and a near-miss password.
    void fixtureUnlocksOnce()
    {
        const QString path = Copy(QStringLiteral("strong.skx"));
        // The same text with "a" in place of "ä" must fail, so the password is not folded to plain
        // letters.
        QVERIFY(!DatafileSession::Unlock(path, QStringLiteral("Starke 2026")));
        const std::optional<KeyMaterial> key = DatafileSession::Unlock(path, kStrongPassword);
        QVERIFY(key);
        QVERIFY(DatafileSession::PasswordOpens(path, *key));
        QVERIFY(key->IsMadeFrom(kStrongPassword));
        QVERIFY(!key->IsMadeFrom(QStringLiteral("Stärke 2027")));
        const auto opened = DatafileSession::Open(path, *key, Access::ReadOnly);
        QCOMPARE(opened.status, Status::Opened);
        QCOMPARE(opened.session->Entries().GetCount(), 3);
        // The key stays good after the file is gone: the re-lock needs no disk.
        QFile::remove(path);
        QVERIFY(opened.session->Key().IsMadeFrom(kStrongPassword));
    }

    // Converts legacy to strong and back. The last save must give bytes identical to the original
    // legacy file, so no entry or field is lost in either direction.
    void legacyToStrongAndBackKeepsEverything()
    {
        const QString path = Copy(QStringLiteral("basic.dat"));
        const QByteArray legacyBytes = ReadBytes(path);
        auto opened = DatafileSession::Open(path, kLegacyPassword, Access::ReadWrite);
        QCOMPARE(opened.status, Status::Opened);
        QCOMPARE(opened.session->Key().GetProtection(), Protection::Legacy);

        QVERIFY(opened.session->ChangeKey(NewKey(kStrongPassword, Protection::Strong)).Ok());
        QVERIFY(StrongContainer::IsStrong(ReadBytes(path)));
        // Once the key changes, the old legacy password no longer opens the converted file.
        QVERIFY(!DatafileSession::PasswordOpens(path, kLegacyPassword));
        auto strong = DatafileSession::Open(path, kStrongPassword, Access::ReadWrite);
        QCOMPARE(strong.status, Status::Opened);
        QCOMPARE(Descriptions(*strong.session), Descriptions(*opened.session));
        // The same text as the fixture sealed by another implementation.
        QCOMPARE(strong.session->Key().Strong()->Open(ReadBytes(path)),
                 StrongKey::ForFile(kStrongPassword, ReadBytes(kFixtures.filePath(QStringLiteral("strong.skx"))))
                     .Open(ReadBytes(kFixtures.filePath(QStringLiteral("strong.skx")))));

        QVERIFY(strong.session->ChangeKey(NewKey(kLegacyPassword, Protection::Legacy)).Ok());
        // Must match, byte for byte, the copy read before any change.
        QCOMPARE(ReadBytes(path), legacyBytes);
    }

    // Each row either types a wrong password or flips one bit in the salt (offset 20), nonce (40),
    // sealed text (100) or tag (521). Every row must give the same status and message.
    void wrongPasswordAndChangedByteFailAlike_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("flippedOffset"); // -1: none

        QTest::newRow("wrong password") << QStringLiteral("Stärke 2025") << -1;
        QTest::newRow("salt byte") << kStrongPassword << 20;
        QTest::newRow("nonce byte") << kStrongPassword << 40;
        QTest::newRow("sealed text byte") << kStrongPassword << 100;
        QTest::newRow("tag byte") << kStrongPassword << 521;
    }

    void wrongPasswordAndChangedByteFailAlike()
    {
        QFETCH(QString, typed);
        QFETCH(int, flippedOffset);
        const QString path = Copy(QStringLiteral("strong.skx"));
        QByteArray bytes = ReadBytes(path);
        // Offset -1 leaves the file as copied, so the first row tests the wrong password alone.
        if (flippedOffset >= 0)
            bytes[flippedOffset] = char(bytes[flippedOffset] ^ 0x01);
        WriteBytes(path, bytes);

        RecordingNotifier notifier;
        const auto opened = DatafileSession::Open(path, typed, Access::ReadWrite, &notifier);
        // A damaged file also gives WrongPassword and never Malformed, matching the single message
        // kWrongPasswordOrDamaged.
        QCOMPARE(opened.status, Status::WrongPassword);
        QVERIFY(!opened.session);
        QCOMPARE(notifier.notes.size(), 1);
        QCOMPARE(notifier.notes[0].caption, QStringLiteral("Password Error!"));
        QCOMPARE(notifier.notes[0].text, StrongError::kWrongPasswordOrDamaged);
        QVERIFY(!DatafileSession::PasswordOpens(path, typed));
        // A failed open must leave the file exactly as it was written.
        QCOMPARE(ReadBytes(path), bytes);
    }

    // Each row rewrites one header field the reader refuses, or cuts the file at 58, just after
    // the nonce, so no sealed text remains.
    void refusedHeaderIsMalformed_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<QByteArray>("replacement"); // empty: the file is cut after its header

        QTest::newRow("version") << 8 << QByteArray("\x02");
        QTest::newRow("key derivation") << 9 << QByteArray("\x07");
        // The length argument keeps the zero bytes; without it the constructor would stop at the
        // first zero.
        QTest::newRow("passes") << 10 << QByteArray("\x00\x00\x00\x01", 4);
        QTest::newRow("cut") << 58 << QByteArray();
    }

    void refusedHeaderIsMalformed()
    {
        QFETCH(int, offset);
        QFETCH(QByteArray, replacement);
        const QString path = Copy(QStringLiteral("strong.skx"));
        QByteArray bytes = ReadBytes(path);
        // replace swaps the same number of bytes, so the file length stays the same for every row
        // except "cut".
        bytes = replacement.isEmpty() ? bytes.left(offset) : bytes.replace(offset, replacement.size(), replacement);
        WriteBytes(path, bytes);

        RecordingNotifier notifier;
        const auto opened = DatafileSession::Open(path, kStrongPassword, Access::ReadWrite, &notifier);
        // Unlike a changed byte further on, a refused header is reported as Malformed, with its
        // own caption.
        QCOMPARE(opened.status, Status::Malformed);
        QCOMPARE(notifier.notes.size(), 1);
        QCOMPARE(notifier.notes[0].caption, QStringLiteral("Erroneous data file."));
        QCOMPARE(ReadBytes(path), bytes);
    }

    void freshNonceEverySaveFreshSaltEveryChange()
    {
        const QString path = Copy(QStringLiteral("strong.skx"));
        auto opened = DatafileSession::Open(path, kStrongPassword, Access::ReadWrite);
        const QByteArray before = ReadBytes(path);
        // Saving reuses the held key, so the salt stays the same and only the nonce changes. A
        // second save changes the nonce again.
        QVERIFY(opened.session->Save().Ok());
        const QByteArray saved = ReadBytes(path);
        QCOMPARE(Salt(saved), Salt(before));
        QVERIFY(Nonce(saved) != Nonce(before));
        QVERIFY(opened.session->Save().Ok());
        QVERIFY(Nonce(ReadBytes(path)) != Nonce(saved));

        // A new key for the same password still gets a new salt, and the typed password still
        // opens the file.
        QVERIFY(opened.session->ChangeKey(NewKey(kStrongPassword, Protection::Strong)).Ok());
        QVERIFY(Salt(ReadBytes(path)) != Salt(saved));
        QVERIFY(DatafileSession::PasswordOpens(path, kStrongPassword));
    }

    void anotherProgramsChanges()
    {
        const QString path = Copy(QStringLiteral("strong.skx"));
        auto mine = DatafileSession::Open(path, kStrongPassword, Access::ReadWrite);
        auto theirs = DatafileSession::Open(path, kStrongPassword, Access::ReadWrite);

        // Saved with the same key: the backup still takes it, as a whole file.
        theirs.session->Entries().Add(PasswordData("Theirs", "u", "p", " ", -1, false, 3, {}));
        QVERIFY(theirs.session->Save().Ok());
        // Backup succeeds because the other session saved with the same key. The backup is the
        // current file as a whole, including the other session's entry.
        QVERIFY(mine.session->Backup().made);
        QCOMPARE(ReadBytes(path + QStringLiteral(".backup")), ReadBytes(path));

        // Re-keyed: the key held no longer opens it, as with any wrong password.
        QVERIFY(theirs.session->ChangeKey(NewKey(QStringLiteral("other"), Protection::Strong)).Ok());
        // After the other session re-keys, the held key no longer opens the file, so no backup is
        // made.
        QVERIFY(!mine.session->Backup().made);
        RecordingNotifier notifier;
        QString error;
        QCOMPARE(mine.session->Reload(&notifier, &error), Status::WrongPassword);
        QCOMPARE(notifier.notes.value(0).text, StrongError::kWrongPasswordOrDamaged);
    }

    void newPasswordOfEachProtection()
    {
        const QString typed = QStringLiteral("snow ☃");
        QString error;
        // Legacy refuses this password and explains why in error, while strong protection accepts
        // it.
        QVERIFY(!KeyMaterial::ForNewPassword(typed, Protection::Legacy, &error));
        QVERIFY(!error.isEmpty());
        const std::optional<KeyMaterial> strong = KeyMaterial::ForNewPassword(typed, Protection::Strong);
        QVERIFY(strong);
        QVERIFY(strong->IsMadeFrom(typed));
        QVERIFY(!strong->IsMadeFrom(QStringLiteral("snow")));

        // A legacy file never takes such a password as its own, and says so as for any wrong one.
        const QString path = Copy(QStringLiteral("basic.dat"));
        RecordingNotifier notifier;
        QCOMPARE(DatafileSession::Open(path, typed, Access::ReadOnly, &notifier).status, Status::WrongPassword);
        // A legacy file uses its own wrong-password text, not StrongError's.
        QCOMPARE(notifier.notes.value(0).text, QStringLiteral("Specified password incorrect!\n\n"));
        QVERIFY(!DatafileSession::Unlock(path, typed));
        QVERIFY(DatafileSession::Unlock(path, kLegacyPassword));
    }
};

QTEST_GUILESS_MAIN(TestStrongSession)
#include "tst_StrongSession.moc"
