// MD5 and RC4 against their published vectors, and the whole-file encryption built on them.
#include "StoreTestSupport.h"

#include "store/Cryptography.h"
#include "store/DatafileMarker.h"
#include "store/DatafileSession.h"
#include "store/FileManager.h"
#include "store/SafeFile.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace StoreTest;

class TestEncryption : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void md5Vectors_data();
    void md5Vectors();
    void keyIsFiveDigestBytesAndElevenZeros();
    void rc4Vectors_data();
    void rc4Vectors();
    void emptyKeyGivesNoStream();
    void layoutRestartsKeyStreamPerChunk();
    void roundTrip_data();
    void roundTrip();
    void sharedPrefix();
    void headerCheck_data();
    void headerCheck();
    void wrongPasswordLeavesFileAlone();
    void verifyPasswordNeverWrites_data();
    void verifyPasswordNeverWrites();
    void missingFile();
};

// Each row pairs an input with its lowercase hex MD5 digest; md5Vectors also uses each row to
// check the key derivation.
void TestEncryption::md5Vectors_data()
{
    // RFC 1321, appendix A.5.
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("digest");
    QTest::newRow("empty") << QByteArray() << QByteArray("d41d8cd98f00b204e9800998ecf8427e");
    QTest::newRow("a") << QByteArray("a") << QByteArray("0cc175b9c0f1b6a831c399e269772661");
    QTest::newRow("abc") << QByteArray("abc") << QByteArray("900150983cd24fb0d6963f7d28e17f72");
    QTest::newRow("message digest") << QByteArray("message digest") << QByteArray("f96b697d7cb7938d525a2f31aaf161d0");
    QTest::newRow("alphabet") << QByteArray("abcdefghijklmnopqrstuvwxyz")
                              << QByteArray("c3fcd3d76192e4007dfb496cca67e13b");
    QTest::newRow("alphanumeric") << QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789")
                                  << QByteArray("d174ab98d277d9f5a5611c2c9f419d9f");
    QTest::newRow("digits") << QByteArray("1234567890").repeated(8) << QByteArray("57edf4a22be3c955ac49da2e2107b67a");
}

void TestEncryption::md5Vectors()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, digest);
    QCOMPARE(QCryptographicHash::hash(input, QCryptographicHash::Md5).toHex(), digest);
    // The first five key bytes must be the first five digest bytes, which are the first ten hex
    // characters of the expected digest.
    QCOMPARE(Cryptography::DeriveKey(input).left(5).toHex(), digest.left(10));
}

// The derived key is 16 bytes: five digest bytes, then eleven zero bytes. Its hex form is ten
// digest characters followed by 22 zeros.
void TestEncryption::keyIsFiveDigestBytesAndElevenZeros()
{
    // The empty password is hashed as zero bytes.
    QCOMPARE(Cryptography::DeriveKey({}).toHex(), QByteArray("d41d8cd98f0000000000000000000000"));
}

// Each row gives the 16 key-stream bytes, as hex, that start at the given byte offset.
void TestEncryption::rc4Vectors_data()
{
    // RFC 6229, 40-bit key 0x0102030405.
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("stream");
    QTest::newRow("0") << 0 << QByteArray("b2396305f03dc027ccc3524a0a1118a8");
    QTest::newRow("16") << 16 << QByteArray("6982944f18fc82d589c403a47a0d0919");
    QTest::newRow("240") << 240 << QByteArray("28cb1132c96ce286421dcaadb8b69eae");
    QTest::newRow("256") << 256 << QByteArray("1cfcf62b03eddb641d77dfcf7f8d8c93");
    QTest::newRow("496") << 496 << QByteArray("42b7d0cdd918a8a33dd51781c81f4041");
    QTest::newRow("512") << 512 << QByteArray("6459844432a7da923cfb3eb4980661f6");
    QTest::newRow("752") << 752 << QByteArray("ec10327bde2beefd18f9277680457e22");
    QTest::newRow("768") << 768 << QByteArray("eb62638d4f0ba1fe9fca20e05bf8ff2b");
    QTest::newRow("1008") << 1008 << QByteArray("45129048e6a0ed0b56b490338f078da5");
    QTest::newRow("1024") << 1024 << QByteArray("30abbcc7c20b01609f23ee2d5f6bb7df");
}

void TestEncryption::rc4Vectors()
{
    QFETCH(int, offset);
    QFETCH(QByteArray, stream);
    const QByteArray key = QByteArray::fromHex("0102030405");
    // 1040 is the largest offset, 1024, plus the 16-byte window, so mid() reads a full window for
    // every row.
    QCOMPARE(Cryptography::Rc4KeyStream(key, 1040).mid(offset, 16).toHex(), stream);
}

void TestEncryption::emptyKeyGivesNoStream()
{
    // An empty key yields an empty stream.
    QVERIFY(Cryptography::Rc4KeyStream({}, 16).isEmpty());
}

// Every file byte uses key index i while i is inside the header. Body byte i uses (i - header
// size) % 1024. The header is 38 bytes, as roundTrip expects of the file size, so file bytes 38,
// 1062 and 2086 all use key index 0, the same key byte as header byte 0.
void TestEncryption::layoutRestartsKeyStreamPerChunk()
{
    // Header, then every 1024-byte chunk, each XOR-ed with the start of one key stream.
    const QByteArray password("pw");
    // A key stream of 1024 bytes is enough because the layout never uses a key index beyond 1023.
    const QByteArray keyStream = Cryptography::Rc4KeyStream(Cryptography::DeriveKey(password), 1024);
    // 2500 plain bytes make two full chunks and a 452-byte tail, so the restart is checked twice
    // and also on a short last chunk.
    QByteArray plain(2500, Qt::Uninitialized);
    for (int i = 0; i < plain.size(); ++i)
        plain[i] = char(i * 7);

    const QByteArray marker = DatafileMarker();
    QByteArray expected = marker + plain;
    for (int i = 0; i < expected.size(); ++i) {
        const int keyIndex = i < marker.size() ? i : (i - marker.size()) % 1024;
        expected[i] = char(expected[i] ^ keyStream[keyIndex]);
    }
    QCOMPARE(EncryptDatafile(plain, password), expected);
}

void TestEncryption::roundTrip_data()
{
    QTest::addColumn<int>("length");
    // The lengths cover empty, one byte, one short of a chunk, exactly one chunk, one past a
    // chunk, and exactly two chunks.
    for (const int length : {0, 1, 1023, 1024, 1025, 2048})
        QTest::addRow("%d", length) << length;
}

void TestEncryption::roundTrip()
{
    QFETCH(int, length);
    QByteArray plain(length, Qt::Uninitialized);
    // Seeding with the length keeps each row's bytes the same on every run.
    QRandomGenerator random(length);
    for (char &byte : plain)
        byte = char(random.bounded(256));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.skx"));
    const FileManager fileManager(DatafileMarker());
    QVERIFY(SafeFile::WriteAtomically(path, fileManager.Encrypt(plain, "pw")));
    const QByteArray encrypted = ReadBytes(path);
    // The file is the 38-byte encrypted header followed by one encrypted byte per plain byte.
    QCOMPARE(encrypted.size(), length + 38);
    // With no body the file is the header alone. The marker encrypted as a body gives the same
    // bytes, because the header and the first body chunk both start at key index 0. The last 38
    // bytes of that output are therefore the header.
    if (length == 0)
        QCOMPARE(encrypted, EncryptDatafile(DatafileMarker(), "pw").right(38)); // the encrypted marker alone

    QByteArray decrypted;
    // Decrypt reads the bytes back from disk, so what WriteAtomically actually left there is what
    // gets tested.
    QVERIFY(fileManager.Decrypt(ReadBytes(path), "pw", &decrypted));
    QCOMPARE(decrypted, plain);
    QCOMPARE(ReadBytes(path), encrypted); // decrypting never writes
    // WriteAtomically must leave no other file beside the target.
    QCOMPARE(FileNames(dir.path()), QStringList{QStringLiteral("data.skx")});
}

void TestEncryption::sharedPrefix()
{
    const QByteArray prefix(1024, 'p');
    const QByteArray first = EncryptDatafile(prefix + "first", "pw");
    const QByteArray second = EncryptDatafile(prefix + "other", "pw");
    // The 1024-byte prefix fills exactly the first body chunk. Both outputs therefore agree
    // through byte 1061 (38 header bytes plus 1024) and first differ at 1062, the first byte of
    // the second chunk.
    QCOMPARE(first.left(1062), second.left(1062));
    QVERIFY(first[1062] != second[1062]);
    // Byte 1062 and byte 38 come from the same key-stream byte.
    QCOMPARE(char(first[1062] ^ 'f'), char(first[38] ^ 'p'));
}

void TestEncryption::headerCheck_data()
{
    // Each row flips the low bit of one byte of the encrypted file, and accepted says whether
    // Decrypt still succeeds. By these rows the check covers header bytes 0 through 36, and the
    // first body byte is not checked.
    QTest::addColumn<int>("flippedByte");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("first header byte") << 0 << false;
    QTest::newRow("byte 36") << 36 << false;
    QTest::newRow("last header byte is not compared") << 37 << true;
    QTest::newRow("body byte") << 38 << true;
}

void TestEncryption::headerCheck()
{
    QFETCH(int, flippedByte);
    QFETCH(bool, accepted);
    // The body is four bytes long, so index 38 is its first byte.
    QByteArray encrypted = EncryptDatafile("body", "pw");
    encrypted[flippedByte] = char(encrypted[flippedByte] ^ 0x01);
    QByteArray plain;
    QCOMPARE(FileManager(DatafileMarker()).Decrypt(encrypted, "pw", &plain), accepted);
}

void TestEncryption::wrongPasswordLeavesFileAlone()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.skx"));
    const QByteArray encrypted = EncryptDatafile(Header() + "secret text\r\n", "right");
    WriteBytes(path, encrypted);
    QByteArray plain("untouched");
    // A failed Decrypt must not write into its output argument, so plain keeps what it held
    // before.
    QVERIFY(!FileManager(DatafileMarker()).Decrypt(encrypted, "wrong", &plain));
    QCOMPARE(plain, QByteArray("untouched"));
    // Opening through the session reports WrongPassword; the checks after it confirm the file is
    // unchanged and no other file appears.
    QCOMPARE(OpenDatafile(path, "wrong").status, DatafileSession::OpenResult::Status::WrongPassword);
    QCOMPARE(ReadBytes(path), encrypted);
    QCOMPARE(FileNames(dir.path()), QStringList{QStringLiteral("data.skx")});
}

void TestEncryption::verifyPasswordNeverWrites_data()
{
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<bool>("expected");
    QTest::newRow("right") << QByteArray("right") << true;
    QTest::newRow("wrong") << QByteArray("wrong") << false;
    // The empty password is refused here only because the file was encrypted with "right".
    QTest::newRow("empty") << QByteArray() << false;
}

void TestEncryption::verifyPasswordNeverWrites()
{
    QFETCH(QByteArray, password);
    QFETCH(bool, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.skx"));
    // 3000 bytes span three chunks, so the check reaches past the first chunk.
    const QByteArray encrypted = EncryptDatafile(QByteArray(3000, 'x'), "right");
    WriteBytes(path, encrypted);
    // The modification time is recorded before the check, so even a rewrite of identical bytes
    // would be caught.
    const QDateTime modified = QFileInfo(path).lastModified();

    QCOMPARE(DatafileSession::PasswordOpens(path, LegacyKey(password)), expected);
    QCOMPARE(ReadBytes(path), encrypted);
    QCOMPARE(QFileInfo(path).lastModified(), modified);
    QCOMPARE(FileNames(dir.path()), QStringList{QStringLiteral("data.skx")});
}

void TestEncryption::missingFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("absent.skx"));
    // An absent path is reported as Unavailable rather than as a wrong password, and neither call
    // creates a file.
    QCOMPARE(OpenDatafile(path, "pw").status, DatafileSession::OpenResult::Status::Unavailable);
    QVERIFY(!DatafileSession::PasswordOpens(path, LegacyKey("pw")));
    QVERIFY(FileNames(dir.path()).isEmpty());
}

QTEST_GUILESS_MAIN(TestEncryption)
#include "tst_Encryption.moc"
