// Every datafile in tests/fixtures, made by an independent implementation of the format,
// must read exactly as its JSON description says and be written back byte for byte.
#include "StoreTestSupport.h"

#include "store/DatafileMarker.h"
#include "store/DatafileParser.h"
#include "store/DatafileSession.h"
#include "store/FileError.h"
#include "store/FileManager.h"
#include "store/PasswordDataHolder.h"
#include "store/Windows1252.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace StoreTest;

using Access = DatafileSession::Access;
using Status = DatafileSession::OpenResult::Status;

namespace {

// SEKROVA_FIXTURES_DIR is a compile-time definition naming the fixture directory.
const QString kFixtures = QStringLiteral(SEKROVA_FIXTURES_DIR);

// QJsonDocument gives an empty object when the file is not a JSON object.
QJsonObject ReadCase(const QString &jsonName)
{
    return QJsonDocument::fromJson(ReadBytes(QDir(kFixtures).filePath(jsonName))).object();
}

ParsedDatafile::Layout LayoutNamed(const QString &name)
{
    // Any other layout name, including a missing one, maps to Current.
    if (name == QLatin1String("v2.x"))
        return ParsedDatafile::Layout::Versioned;
    if (name == QLatin1String("oldest"))
        return ParsedDatafile::Layout::Oldest;
    return ParsedDatafile::Layout::Current;
}

FileError::Kind KindFor(const QString &expect)
{
    if (expect == QLatin1String("malformed"))
        return FileError::Kind::Malformed;
    if (expect == QLatin1String("unsupported-version"))
        return FileError::Kind::UnsupportedVersion;
    return FileError::Kind::WrongPassword; // "wrong-password" and "marker-mismatch"
}

// Stops at the first failing entry, so one mismatch is not reported again for every later entry.
// Entries loaded from a file are expected to carry source position -1.
void CompareEntries(const PasswordDataHolder &holder, const QJsonArray &expected)
{
    QCOMPARE(holder.GetCount(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const PasswordData *entry = holder.Get(i);
        QVERIFY(entry);
        CompareEntry(*entry, expected[i].toObject());
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(entry->GetSourcePosition(), -1);
    }
}

}

class TestFixture : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fixture_data();
    void fixture();
};

void TestFixture::fixture_data()
{
    QTest::addColumn<QString>("jsonName");
    const QStringList names = QDir(kFixtures).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    // An empty or wrong fixture directory fails here instead of passing with no rows.
    QVERIFY(!names.isEmpty());
    for (const QString &name : names) {
        // Strong datafiles have their own test until the datafile loading reads them.
        if (ReadCase(name)[u"protection"].toString() != QLatin1String("strong"))
            QTest::newRow(qPrintable(name)) << name;
    }
}

void TestFixture::fixture()
{
    QFETCH(QString, jsonName);
    const QJsonObject fixture = ReadCase(jsonName);
    const QString fileName = fixture[u"file"].toString();
    const QByteArray original = ReadBytes(QDir(kFixtures).filePath(fileName));
    const QString expect = fixture[u"expect"].toString();

    QByteArray password;
    // The JSON password is encoded to Windows-1252, and password_hex pins the exact bytes so a
    // wrong encoding cannot pass.
    QVERIFY(Windows1252::Encode(fixture[u"password"].toString(), &password));
    QCOMPARE(password.toHex(), fixture[u"password_hex"].toString().toLatin1());
    if (fixture.contains(u"encrypted_length"))
        QCOMPARE(original.size(), fixture[u"encrypted_length"].toInt());

    const FileManager fileManager(DatafileMarker());
    QByteArray plain;
    // Decryption succeeds for every expectation except "wrong-password". A malformed file, an
    // unsupported version or a marker mismatch still decrypts and is refused only when the file is
    // opened.
    const bool opens = fileManager.Decrypt(original, password, &plain);
    QCOMPARE(opens, expect != QLatin1String("wrong-password"));
    if (opens) {
        QCOMPARE(plain.size(), fixture[u"plain_length"].toInt());
        QCOMPARE(QCryptographicHash::hash(plain, QCryptographicHash::Sha256).toHex(),
                 fixture[u"plain_sha256"].toString().toLatin1());
        // Re-encrypting the decrypted text with the same password must reproduce the fixture byte
        // for byte.
        QCOMPARE(fileManager.Encrypt(plain, password), original);
    }

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(fileName);
    WriteBytes(path, original);
    // PasswordOpens must agree with Decrypt for every fixture.
    QCOMPARE(DatafileSession::PasswordOpens(path, LegacyKey(password)), opens);

    // Every refused fixture gives no session, the status and Refusal kind for its expectation,
    // exactly one note, and an unchanged file and directory.
    if (expect != QLatin1String("ok")) {
        RecordingNotifier notifier;
        const DatafileSession::OpenResult opened = OpenDatafile(path, password, Access::ReadWrite, &notifier);
        QVERIFY(!opened.session);
        QCOMPARE(opened.status, StatusFor(KindFor(expect)));
        QCOMPARE(Refusal(original, password), KindFor(expect));
        QCOMPARE(notifier.notes.size(), 1);
        QCOMPARE(ReadBytes(path), original);
        QCOMPARE(FileNames(dir.path()), QStringList{fileName});
        return;
    }

    // Any other password is refused and leaves the file alone.
    const DatafileSession::OpenResult refused = OpenDatafile(path, password + "x");
    QVERIFY(!refused.session);
    QCOMPARE(refused.status, Status::WrongPassword);
    QCOMPARE(ReadBytes(path), original);

    RecordingNotifier notifier;
    const DatafileSession::OpenResult opened = OpenDatafile(path, password, Access::ReadWrite, &notifier);
    // If the open fails, its error text is shown.
    QVERIFY2(opened.session, qPrintable(opened.error));
    const PasswordDataHolder &holder = opened.session->Entries();
    CompareEntries(holder, fixture[u"entries"].toArray());
    QCOMPARE(holder.GetLayout(), LayoutNamed(fixture[u"layout"].toString()));
    QCOMPARE(holder.IsConverted(), fixture[u"converted"].toBool());

    if (holder.IsConverted()) {
        // A converted file is expected under its base name with ".skx", after a single "Converting
        // datafile." note.
        const QString newName = QFileInfo(fileName).completeBaseName() + QStringLiteral(".skx");
        QCOMPARE(holder.GetNewFileName(), dir.filePath(newName));
        QCOMPARE(notifier.notes.size(), 1);
        QCOMPARE(notifier.notes[0].caption, QStringLiteral("Converting datafile."));
        // Rewritten in the current layout under its new name, with the same password.
        QCOMPARE(opened.session->Path(), dir.filePath(newName));
        QVERIFY(!QFile::exists(path));
        const QString newPath = opened.session->Path();
        // Decrypting and parsing the new file directly checks its layout without going through the
        // session.
        const ParsedDatafile rewritten = DatafileText::Parse(DecryptDatafile(ReadBytes(newPath), password), DatafileMarker());
        QCOMPARE(rewritten.layout, ParsedDatafile::Layout::Current);
        const DatafileSession::OpenResult reread = OpenDatafile(newPath, password);
        QVERIFY(reread.session);
        QVERIFY(!reread.session->Entries().IsConverted());
        CompareEntries(reread.session->Entries(), fixture[u"entries"].toArray());
    } else {
        // An unconverted file keeps kStillTheSame and raises no note, and saving with no changes
        // writes the original bytes back.
        QCOMPARE(holder.GetNewFileName(), PasswordDataHolder::kStillTheSame);
        QVERIFY(notifier.notes.isEmpty());
        QCOMPARE(ReadBytes(path), original);
        QVERIFY(opened.session->Save().Ok());
        QCOMPARE(ReadBytes(path), original);
    }
    // No *.tmp file, hidden ones included, may be left behind on either path.
    QVERIFY(QDir(dir.path()).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden).isEmpty());
}

QTEST_GUILESS_MAIN(TestFixture)
#include "tst_Fixtures.moc"
