// The status text of an entry's last change, in the user's locale, always storable.
#include "store/ModificationStamp.h"
#include "store/Windows1252.h"

#include <QTest>

class TestModificationStamp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stamp_data();
    void stamp();
};

// Each row formats one moment, 14 May 2003 at 10:22:31, in a different locale. The Japanese and
// Arabic rows expect the same year-first numeric text instead of the locale's own form.
void TestModificationStamp::stamp_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");
    QTest::newRow("German") << "de_DE" << "Modified: 14.05.03, 10:22:31";
    // The US short form has a two-digit year and AM, and no zone name.
    QTest::newRow("US English, no time zone") << "en_US" << "Modified: 5/14/03, 10:22:31 AM";
    QTest::newRow("Japanese falls back to numbers") << "ja_JP" << "Modified: 2003-05-14, 10:22:31";
    QTest::newRow("Arabic digits fall back") << "ar_EG" << "Modified: 2003-05-14, 10:22:31";
}

void TestModificationStamp::stamp()
{
    QFETCH(QString, locale);
    QFETCH(QString, expected);
    const QString stamp = ModificationStamp(QDateTime(QDate(2003, 5, 14), QTime(10, 22, 31)), QLocale(locale));
    QCOMPARE(stamp, expected);
    QByteArray bytes;
    // Each expected stamp must also encode as Windows-1252, which is the check that the status
    // text can be stored.
    QVERIFY(Windows1252::Encode(stamp, &bytes));
}

QTEST_GUILESS_MAIN(TestModificationStamp)
#include "tst_ModificationStamp.moc"
