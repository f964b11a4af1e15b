// The strong container. Its fixture, made by an independent implementation, opens and seals
// back byte for byte; damaged or hostile files are refused, costly headers before any
// key derivation.
#include "StoreTestSupport.h"

#include "store/DatafileMarker.h"
#include "store/DatafileParser.h"
#include "store/SecretBytes.h"
#include "store/StrongContainer.h"
#include "store/StrongError.h"
#include "store/StrongKey.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <functional>

using namespace StoreTest;
using Reason = StrongError::Reason;

namespace {

// The fixture folder, given at build time through a macro.
const QDir kFixtures(QStringLiteral(SEKROVA_FIXTURES_DIR));

// The cheapest costs a reader accepts, as the fixture uses.
constexpr StrongContainer::Costs kTestCosts{1, 8 * 1024};

// A hex string of the wrong length gives a zero-filled array instead.
template <std::size_t N>
std::array<unsigned char, N> FromHex(const QString &hex)
{
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    std::array<unsigned char, N> array{};
    if (bytes.size() == qsizetype(N))
        std::copy(bytes.cbegin(), bytes.cend(), array.begin());
    return array;
}

// Overwrites as many bytes as the replacement holds, so the length stays the same.
QByteArray Replaced(QByteArray bytes, qsizetype offset, const QByteArray &replacement)
{
    return bytes.replace(offset, replacement.size(), replacement);
}

// Flips only the lowest bit of one byte.
QByteArray Flipped(QByteArray bytes, qsizetype offset)
{
    bytes[offset] = char(bytes[offset] ^ 0x01);
    return bytes;
}

// Header cost fields are 32-bit little-endian: passes at offset 10 and memory in KiB at 14.
QByteArray LittleEndian32(quint32 value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// The reason `action` was refused for; a test failure when it was not.
Reason RefusalOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const StrongError &error) {
        return error.GetReason();
    }
    // Reached only when action threw nothing. The test is marked failed, and NotStrong is returned
    // just to have a value.
    QTest::qFail("nothing was refused", __FILE__, __LINE__);
    return Reason::NotStrong;
}

}

class TestStrongContainer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void fixtureOpensToItsEntries();
    void fixtureSealsBackByteForByte();
    void refusal_data();
    void refusal();
    void wrongPasswordFailsLikeDamage();
    void everySealHasAFreshNonce();
    void describesTheProtection();
    void wipeLeavesOtherCopies();

private:
    // Fixture data loaded once in initTestCase and read by every test.
    QJsonObject m_case;
    QByteArray m_file;
    QString m_password;
    StrongContainer::Header m_header;
    // Derived once from the fixture's password, salt and costs, so tests that need the key skip a
    // fresh derivation.
    SecretBytes m_key;
};

void TestStrongContainer::initTestCase()
{
    // Set before anything seals, so new keys take the cheap costs; everySealHasAFreshNonce checks
    // that they do.
    StrongContainer::SetWriteCostsForTests(kTestCosts);
    m_case = QJsonDocument::fromJson(ReadBytes(kFixtures.filePath(QStringLiteral("strong.json")))).object();
    m_file = ReadBytes(kFixtures.filePath(m_case[u"file"].toString()));
    QCOMPARE(m_file.size(), m_case[u"encrypted_length"].toInt());
    m_password = m_case[u"password"].toString();
    // The password's UTF-8 bytes must match the fixture's, so the JSON text gives the same bytes
    // the other implementation used.
    QCOMPARE(m_password.toUtf8().toHex(), m_case[u"password_utf8_hex"].toString().toLatin1());
    // Costs are passes and KiB. The file holds them at offsets 10 and 14, the 16-byte salt at 18
    // and the 24-byte nonce at 34, so the text starts at 58.
    m_header = {{quint32(m_case[u"ops"].toInt()), quint32(m_case[u"mem_kib"].toInt())},
                FromHex<16>(m_case[u"salt_hex"].toString()),
                FromHex<24>(m_case[u"nonce_hex"].toString())};
    m_key = StrongContainer::DeriveKey(m_password, m_header.salt, m_header.costs);
}

void TestStrongContainer::fixtureOpensToItsEntries()
{
    QVERIFY(StrongContainer::IsStrong(m_file));
    // ForFile takes costs and salt from the file's own header, as a reader with only the password
    // would.
    const QByteArray plain = StrongKey::ForFile(m_password, m_file).Open(m_file);
    QCOMPARE(plain.size(), m_case[u"plain_length"].toInt());
    QCOMPARE(QCryptographicHash::hash(plain, QCryptographicHash::Sha256).toHex(),
             m_case[u"plain_sha256"].toString().toLatin1());

    const ParsedDatafile parsed = DatafileText::Parse(plain, DatafileMarker());
    QCOMPARE(parsed.layout, ParsedDatafile::Layout::Current);
    const QJsonArray expected = m_case[u"entries"].toArray();
    QCOMPARE(qsizetype(parsed.entries.size()), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        CompareEntry(parsed.entries[std::size_t(i)], expected[i].toObject());
}

void TestStrongContainer::fixtureSealsBackByteForByte()
{
    const QByteArray plain = StrongContainer::Open(m_file, m_key);
    // With the same key and the header's own nonce, sealing is repeatable and must give the
    // fixture back exactly.
    QCOMPARE(StrongContainer::Seal(plain, m_key, m_header), m_file);
}

void TestStrongContainer::refusal_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Reason>("reason");

    const QByteArray file = ReadBytes(kFixtures.filePath(QStringLiteral("strong.skx")));
    const qsizetype header = StrongContainer::kHeaderSize;
    // 16 bytes, as the name of the "header + 15" row shows.
    const qsizetype tag = StrongContainer::kTagSize;
    QTest::newRow("empty") << QByteArray() << Reason::NotStrong;
    QTest::newRow("changed magic") << Flipped(file, 3) << Reason::NotStrong;
    // The first 8 bytes are the magic. A changed magic is not strong at all, while a cut after it
    // is truncated.
    QTest::newRow("only the magic") << file.left(8) << Reason::Truncated;
    QTest::newRow("magic and version") << file.left(9) << Reason::Truncated;
    QTest::newRow("cut in the salt") << file.left(20) << Reason::Truncated;
    QTest::newRow("header only") << file.left(header) << Reason::Truncated;
    QTest::newRow("header + 15") << file.left(header + tag - 1) << Reason::Truncated;
    QTest::newRow("version 0") << Replaced(file, 8, QByteArray(1, '\0')) << Reason::UnknownVersion;
    QTest::newRow("version 2") << Replaced(file, 8, "\x02") << Reason::UnknownVersion;
    // The version is judged before the length, so a cut file of an unknown version reports the
    // version.
    QTest::newRow("version 2, cut") << Replaced(file.left(9), 8, "\x02") << Reason::UnknownVersion;
    QTest::newRow("derivation 0") << Replaced(file, 9, QByteArray(1, '\0')) << Reason::UnknownKeyDerivation;
    QTest::newRow("derivation 2") << Replaced(file, 9, "\x02") << Reason::UnknownKeyDerivation;
    // Passes from 1 to 64 are accepted; 0 and 65 are refused before any key is derived.
    QTest::newRow("passes 0") << Replaced(file, 10, LittleEndian32(0)) << Reason::PassesOutOfRange;
    QTest::newRow("passes 65") << Replaced(file, 10, LittleEndian32(65)) << Reason::PassesOutOfRange;
    QTest::newRow("passes 65000") << Replaced(file, 10, LittleEndian32(65000)) << Reason::PassesOutOfRange;
    // Memory from 8192 to 1048576 KiB, that is 8 MiB to 1 GiB, is accepted; anything outside that
    // range is refused.
    QTest::newRow("memory 4 MiB") << Replaced(file, 14, LittleEndian32(4096)) << Reason::MemoryOutOfRange;
    QTest::newRow("memory 8 MiB - 1 KiB") << Replaced(file, 14, LittleEndian32(8191)) << Reason::MemoryOutOfRange;
    QTest::newRow("memory 1 GiB + 1 KiB") << Replaced(file, 14, LittleEndian32(1048577)) << Reason::MemoryOutOfRange;
    QTest::newRow("memory 4 GiB") << Replaced(file, 14, LittleEndian32(0xFFFFFFFF)) << Reason::MemoryOutOfRange;

    // Whole headers that derive a key: only the authentication can tell.
    QTest::newRow("passes 2") << Replaced(file, 10, LittleEndian32(2)) << Reason::WrongPasswordOrDamaged;
    QTest::newRow("memory 8 MiB + 1 KiB") << Replaced(file, 14, LittleEndian32(8193)) << Reason::WrongPasswordOrDamaged;
    QTest::newRow("changed salt") << Flipped(file, 18) << Reason::WrongPasswordOrDamaged;
    QTest::newRow("changed nonce") << Flipped(file, 34) << Reason::WrongPasswordOrDamaged;
    QTest::newRow("changed nonce end") << Flipped(file, header - 1) << Reason::WrongPasswordOrDamaged;
    QTest::newRow("changed text start") << Flipped(file, header) << Reason::WrongPasswordOrDamaged;
    QTest::newRow("changed text") << Flipped(file, 300) << Reason::WrongPasswordOrDamaged;
    QTest::newRow("changed tag") << Flipped(file, file.size() - 1) << Reason::WrongPasswordOrDamaged;
    // An empty text with its 16-byte tag has a valid length, so the authentication decides.
    QTest::newRow("header + tag") << file.left(header + tag) << Reason::WrongPasswordOrDamaged;
    QTest::newRow("cut in the text") << file.left(200) << Reason::WrongPasswordOrDamaged;
    QTest::newRow("last byte cut") << file.chopped(1) << Reason::WrongPasswordOrDamaged;
    QTest::newRow("byte appended") << file + '\0' << Reason::WrongPasswordOrDamaged;
}

void TestStrongContainer::refusal()
{
    QFETCH(QByteArray, file);
    QFETCH(Reason, reason);

    // From the password, as a reader of the file does ...
    QCOMPARE(RefusalOf([&] { StrongKey::ForFile(m_password, file).Open(file); }), reason);
    // ... and with the key of the intact file: the header is authenticated too.
    QCOMPARE(RefusalOf([&] { StrongContainer::Open(file, m_key); }), reason);
}

// A wrong password and a damaged file must give the same reason, kind and message, so the message
// cannot tell the two apart.
void TestStrongContainer::wrongPasswordFailsLikeDamage()
{
    QString wrongMessage;
    QString damagedMessage;
    try {
        // If this call does not throw, wrongMessage stays empty and the final comparison fails.
        StrongKey::ForFile(QStringLiteral("stärke 2026"), m_file).Open(m_file);
    } catch (const StrongError &error) {
        QCOMPARE(error.GetReason(), Reason::WrongPasswordOrDamaged);
        QCOMPARE(error.GetKind(), FileError::Kind::WrongPassword);
        wrongMessage = error.GetMessage();
    }
    try {
        StrongContainer::Open(Flipped(m_file, 100), m_key);
    } catch (const StrongError &error) {
        QCOMPARE(error.GetKind(), FileError::Kind::WrongPassword);
        damagedMessage = error.GetMessage();
    }
    QCOMPARE(wrongMessage, StrongError::kWrongPasswordOrDamaged);
    QCOMPARE(damagedMessage, wrongMessage);
}

void TestStrongContainer::everySealHasAFreshNonce()
{
    const QByteArray text = StrongContainer::Open(m_file, m_key);
    // ForNewPassword picks a fresh salt and uses the costs set in initTestCase.
    const StrongKey key = StrongKey::ForNewPassword(QStringLiteral("Ключ 🔑"));
    QCOMPARE(key.GetCosts(), kTestCosts);
    const QByteArray first = key.Seal(text);
    const QByteArray second = key.Seal(text);
    // Same text, so the same size as the fixture: 58 header bytes, then the text and the tag.
    QCOMPARE(first.size(), m_file.size());
    QCOMPARE(first.left(34), second.left(34)); // same costs and salt
    QVERIFY(first.mid(34, 24) != second.mid(34, 24));
    // From offset 58 on, the sealed text differs too, since the nonce does.
    QVERIFY(first.mid(58) != second.mid(58));

    // The password alone opens both, through the header.
    const StrongKey reader = StrongKey::ForFile(QStringLiteral("Ключ 🔑"), second);
    // The reader's key is derived from the header of second, whose salt first shares, so it opens
    // both.
    QCOMPARE(reader.Open(first), text);
    QCOMPARE(key.Open(second), text);

    // A new password gets a new salt even when it is the same text.
    const QByteArray other = StrongKey::ForNewPassword(QStringLiteral("Ключ 🔑")).Seal(text);
    // The salt occupies bytes 18 to 33, and with a different salt key cannot open other.
    QVERIFY(other.mid(18, 16) != first.mid(18, 16));
    QCOMPARE(RefusalOf([&] { key.Open(other); }), Reason::WrongPasswordOrDamaged);
}

void TestStrongContainer::describesTheProtection()
{
    using Kind = StrongContainer::Protection::Kind;
    const QByteArray legacy = ReadBytes(kFixtures.filePath(QStringLiteral("basic.dat")));
    // Describe still classifies a file that is not strong, as Legacy.
    QVERIFY(!StrongContainer::IsStrong(legacy));
    QCOMPARE(StrongContainer::Describe(legacy).kind, Kind::Legacy);

    const StrongContainer::Protection strong = StrongContainer::Describe(m_file);
    QCOMPARE(strong.kind, Kind::Strong);
    QCOMPARE(strong.costs, m_header.costs);

    // The highest costs a reader accepts are read, not refused.
    const QByteArray costly = Replaced(Replaced(m_file, 10, LittleEndian32(64)), 14, LittleEndian32(1024 * 1024));
    QCOMPARE(StrongContainer::Describe(costly).costs, (StrongContainer::Costs{64, 1024 * 1024}));
}

void TestStrongContainer::wipeLeavesOtherCopies()
{
    // copy shares the data of secret through Qt's implicit sharing. Wipe empties secret, yet copy
    // keeps its text.
    QByteArray secret = QByteArrayLiteral("a secret text").repeated(4);
    const QByteArray copy = secret;
    Secrets::Wipe(secret);
    QVERIFY(secret.isEmpty());
    QCOMPARE(copy, QByteArrayLiteral("a secret text").repeated(4));

    static const char kReadOnly[] = "read-only text";
    // An array over a static buffer it does not own: Wipe empties the array, and the static text
    // still reads the same.
    QByteArray raw = QByteArray::fromRawData(kReadOnly, sizeof(kReadOnly) - 1);
    Secrets::Wipe(raw);
    QVERIFY(raw.isEmpty());
    QCOMPARE(QByteArrayView(kReadOnly), QByteArrayView("read-only text"));

    QByteArray own = copy;
    // detach gives own a buffer of its own, no longer shared with copy.
    own.detach();
    Secrets::Wipe(own);
    QVERIFY(own.isEmpty());
}

QTEST_GUILESS_MAIN(TestStrongContainer)
#include "tst_StrongContainer.moc"
