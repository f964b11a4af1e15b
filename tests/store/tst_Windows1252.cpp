// The one codec between the datafile's 8-bit text and the program's Unicode strings.
#include "store/Windows1252.h"

#include <QTest>

class TestWindows1252 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyByteRoundTrips();
    void characters_data();
    void characters();
    void refusesWhatDoesNotFit_data();
    void refusesWhatDoesNotFit();
};

// Each of the 256 bytes, even the five without a character, decodes to exactly one UTF-16 unit, so
// encoding gives the same bytes back.
void TestWindows1252::everyByteRoundTrips()
{
    // Uninitialized skips filling, since the loop writes every byte.
    QByteArray all(256, Qt::Uninitialized);
    for (int i = 0; i < 256; ++i)
        all[i] = char(i);
    const QString text = Windows1252::Decode(all);
    QCOMPARE(text.size(), 256);
    QByteArray back;
    QVERIFY(Windows1252::Encode(text, &back));
    QCOMPARE(back, all);
}

void TestWindows1252::characters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ascii") << QStringLiteral("Abc 1!") << QByteArray("Abc 1!");
    // Bytes 0x80 to 0x9F hold typographic characters such as the euro sign. From 0xA0 up, a byte
    // equals its code point, as the latin-1 row shows.
    QTest::newRow("euro") << QStringLiteral("\u20AC") << QByteArray("\x80");
    QTest::newRow("trade mark") << QStringLiteral("\u2122") << QByteArray("\x99");
    QTest::newRow("quotes and dash") << QStringLiteral("\u201E\u201C\u2013") << QByteArray("\x84\x93\x96");
    QTest::newRow("Y diaeresis") << QStringLiteral("\u0178\u00FF") << QByteArray("\x9F\xFF");
    QTest::newRow("latin-1 range") << QStringLiteral("\u00A7\u00DC\u00E9\u00DF") << QByteArray("\xA7\xDC\xE9\xDF");
    // The five bytes without a character keep their value as C1 controls.
    QTest::newRow("undefined bytes") << QStringLiteral("\u0081\u008D\u008F\u0090\u009D")
                                     << QByteArray("\x81\x8D\x8F\x90\x9D");
}

void TestWindows1252::characters()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(Windows1252::Decode(bytes), text);
    QByteArray encoded;
    QVERIFY(Windows1252::Encode(text, &encoded));
    QCOMPARE(encoded, bytes);
}

void TestWindows1252::refusesWhatDoesNotFit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("named");
    QTest::newRow("check mark") << QStringLiteral("ok \u2713") << QStringLiteral("\"\u2713\" (U+2713)");
    // U+0080 has no byte because 0x80 already stands for the euro sign. The five undefined bytes
    // are the only C1 controls that round-trip.
    QTest::newRow("C1 control with a character") << QStringLiteral("\u0080") << QStringLiteral("(U+0080)");
    QTest::newRow("latin extended") << QStringLiteral("\u0100") << QStringLiteral("(U+0100)");
    // The emoji is two UTF-16 units, yet the message names it as one code point.
    QTest::newRow("outside the BMP") << QStringLiteral("a\U0001F600b") << QStringLiteral("\"\U0001F600\" (U+1F600)");
}

void TestWindows1252::refusesWhatDoesNotFit()
{
    QFETCH(QString, text);
    QFETCH(QString, named);
    // Must stay untouched when encoding fails, so output is never half-written.
    QByteArray bytes("unchanged");
    QString error;
    QVERIFY(!Windows1252::Encode(text, &bytes, &error));
    QCOMPARE(bytes, QByteArray("unchanged"));
    // Printable characters are quoted along with their code point; a control character is named by
    // its code point only.
    QVERIFY2(error.contains(named), qPrintable(error));
}

QTEST_GUILESS_MAIN(TestWindows1252)
#include "tst_Windows1252.moc"
