// The one check of what an entry or a legacy password can hold, for every way text comes in.
#include "store/StorableText.h"

#include <QTest>

// Needed so that Field can be a QTest data column.
Q_DECLARE_METATYPE(StorableText::Field)

class TestStorableText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void check_data();
    void check();
};

void TestStorableText::check_data()
{
    using Field = StorableText::Field;
    QTest::addColumn<QString>("text");
    QTest::addColumn<Field>("field");
    QTest::addColumn<int>("position"); // of the first character refused, or -1
    QTest::addColumn<QString>("error");

    // é, € and Ÿ are all in Windows-1252, and a TAB is allowed even in a single-line field.
    QTest::newRow("Windows-1252 and a TAB") << QStringLiteral("Caf\u00E9 \u20AC\t\u0178") << Field::SingleLine << -1
                                           << QString();
    // The info text keeps LF line breaks, a final one included.
    QTest::newRow("lines of the info text") << QStringLiteral("one\ntwo\t2\n") << Field::InfoText << -1 << QString();
    QTest::newRow("zero character") << QStringLiteral("ab") + QChar(0) << Field::InfoText << 2
                                    << QStringLiteral("A zero character (U+0000) cannot be stored.");
    QTest::newRow("line feed in a single line") << QStringLiteral("a\nb") << Field::SingleLine << 1
                                                << QStringLiteral("A line break cannot be stored in this field.");
    // The info text accepts LF but not CR, so a CR LF pair is refused at the CR, position 1.
    QTest::newRow("carriage return in the info text") << QStringLiteral("a\r\nb") << Field::InfoText << 1
                                                      << QStringLiteral("A line break cannot be stored in this field.");
    QTest::newRow("escape") << QStringLiteral("x\x1b[31m") << Field::InfoText << 1
                            << QStringLiteral("The control character U+001B cannot be stored.");
    QTest::newRow("delete") << QStringLiteral("\x7f") << Field::SingleLine << 0
                            << QStringLiteral("The control character U+007F cannot be stored.");
    // U+0081 is refused as a control character rather than as text beyond Windows-1252.
    QTest::newRow("C1 control Windows-1252 passes through") << QStringLiteral("\u0081") << Field::SingleLine << 0
                                                            << QStringLiteral("The control character U+0081 cannot be stored.");
    // The emoji takes the two UTF-16 units at 3 and 4 and is refused before the \x01 at 5; only
    // the first problem is reported.
    QTest::newRow("not Windows-1252, before a control character")
        << QStringLiteral("ok \U0001F600\x01") << Field::SingleLine << 3
        << QStringLiteral("The character \"\U0001F600\" (U+1F600) cannot be stored: the datafile holds Windows-1252 "
                          "text only.");
    // A legacy key is made from the password's bytes: whatever makes one today must keep making it.
    QTest::newRow("legacy password of control characters and Windows-1252")
        << QStringLiteral("\t\x01\u0081\u00E9\u20AC") << Field::LegacyPassword << -1 << QString();
    // A character outside Windows-1252 is still refused in a legacy password, with a message that
    // names the legacy encryption.
    QTest::newRow("legacy password beyond Windows-1252")
        << QStringLiteral("pw \u2713") << Field::LegacyPassword << 3
        << QStringLiteral("The character \"\u2713\" (U+2713) cannot be part of a password of the legacy encryption, "
                          "which holds Windows-1252 text only.");
}

void TestStorableText::check()
{
    QFETCH(QString, text);
    QFETCH(StorableText::Field, field);
    QFETCH(int, position);
    QFETCH(QString, error);

    // FirstUnstorable, Problem and Encode must agree: Encode succeeds exactly when no position is
    // refused, and it reports the same message.
    QCOMPARE(StorableText::FirstUnstorable(text, field), position);
    QCOMPARE(StorableText::Problem(text, field), error);
    QByteArray bytes("unchanged");
    QString problem;
    QCOMPARE(StorableText::Encode(text, field, &bytes, &problem), position < 0);
    QCOMPARE(problem, error);
    // A refused Encode leaves the output untouched. A successful one writes one byte per UTF-16
    // unit, so the sizes match.
    if (position >= 0)
        QCOMPARE(bytes, QByteArray("unchanged"));
    else
        QCOMPARE(bytes.size(), text.size());
}

QTEST_GUILESS_MAIN(TestStorableText)
#include "tst_StorableText.moc"
