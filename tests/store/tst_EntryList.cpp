// The ordered entry list: editing operations, their bounds, and the sort.
#include "store/PasswordData.h"
#include "store/PasswordDataHolder.h"

#include <QLocale>
#include <QTest>

namespace {

// Entries differ only in their description. The remaining arguments are the same fixed values for
// every entry, in the order ToLines writes them.
PasswordData MakeEntry(const QByteArray &description)
{
    return PasswordData(description, "user", "pass", "Modified: now", -1, false, 3, QList<QByteArray>{});
}

// Entries are appended in list order, so descriptions[i] ends up at index i.
void Fill(PasswordDataHolder &holder, const QByteArrayList &descriptions)
{
    for (const QByteArray &description : descriptions)
        holder.Add(MakeEntry(description));
}

// Reads descriptions by index from 0 to GetCount() - 1, which gives the holder's order.
QByteArrayList Descriptions(const PasswordDataHolder &holder)
{
    QByteArrayList descriptions;
    for (int i = 0; i < holder.GetCount(); ++i)
        descriptions << holder.Get(i)->GetDescription();
    return descriptions;
}

}

class TestEntryList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void operation_data();
    void operation();
    void getOutOfRange();
    void sort_data();
    void sort();
    void sortedEntriesKeepTheirState();
    void toLines();
    void emptyHolder();
};

// result is what Insert or Remove returns: 0 when done, and -1 when the index is refused, in which
// case after equals before. MoveUp and MoveDown return nothing, so their rows expect 0, and an
// index they cannot move is ignored.
void TestEntryList::operation_data()
{
    QTest::addColumn<QByteArrayList>("before");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArrayList>("after");

    const QByteArrayList abc{"a", "b", "c"};
    QTest::newRow("insert at 0 into empty") << QByteArrayList{} << "Insert" << 0 << 0 << QByteArrayList{"new"};
    QTest::newRow("insert at 0") << abc << "Insert" << 0 << 0 << QByteArrayList{"new", "a", "b", "c"};
    QTest::newRow("insert in the middle") << abc << "Insert" << 1 << 0 << QByteArrayList{"a", "new", "b", "c"};
    // Insert accepts 0 through GetCount() inclusive. An index equal to the count appends; any
    // other index is refused.
    QTest::newRow("insert at count appends") << abc << "Insert" << 3 << 0 << QByteArrayList{"a", "b", "c", "new"};
    QTest::newRow("insert past count") << abc << "Insert" << 4 << -1 << abc;
    QTest::newRow("insert at -1") << abc << "Insert" << -1 << -1 << abc;
    QTest::newRow("insert at 1 into empty") << QByteArrayList{} << "Insert" << 1 << -1 << QByteArrayList{};
    // Remove accepts only 0 through GetCount() - 1, so index 3 in a three-entry list is refused.
    QTest::newRow("remove first") << abc << "Remove" << 0 << 0 << QByteArrayList{"b", "c"};
    QTest::newRow("remove last") << abc << "Remove" << 2 << 0 << QByteArrayList{"a", "b"};
    QTest::newRow("remove the only entry") << QByteArrayList{"a"} << "Remove" << 0 << 0 << QByteArrayList{};
    QTest::newRow("remove at count") << abc << "Remove" << 3 << -1 << abc;
    QTest::newRow("remove at -1") << abc << "Remove" << -1 << -1 << abc;
    QTest::newRow("remove from empty") << QByteArrayList{} << "Remove" << 0 << -1 << QByteArrayList{};
    // MoveUp at 2 swaps that entry with index 1. At 0, or outside the list, nothing changes.
    QTest::newRow("move up") << abc << "MoveUp" << 2 << 0 << QByteArrayList{"a", "c", "b"};
    QTest::newRow("move up at 0") << abc << "MoveUp" << 0 << 0 << abc;
    QTest::newRow("move up at count") << abc << "MoveUp" << 3 << 0 << abc;
    QTest::newRow("move up at -1") << abc << "MoveUp" << -1 << 0 << abc;
    // MoveDown at 0 swaps that entry with index 1. At the last index, outside the list, or on an
    // empty list, nothing changes.
    QTest::newRow("move down") << abc << "MoveDown" << 0 << 0 << QByteArrayList{"b", "a", "c"};
    QTest::newRow("move down at last") << abc << "MoveDown" << 2 << 0 << abc;
    QTest::newRow("move down at -1") << abc << "MoveDown" << -1 << 0 << abc;
    QTest::newRow("move down in empty") << QByteArrayList{} << "MoveDown" << 0 << 0 << QByteArrayList{};
}

void TestEntryList::operation()
{
    QFETCH(QByteArrayList, before);
    QFETCH(QString, operation);
    QFETCH(int, index);
    QFETCH(int, result);
    QFETCH(QByteArrayList, after);

    PasswordDataHolder holder;
    Fill(holder, before);
    // actual starts at 0, so the move rows, which never set it, match their expected 0.
    int actual = 0;
    if (operation == QLatin1String("Insert"))
        actual = holder.Insert(index, MakeEntry("new"));
    else if (operation == QLatin1String("Remove"))
        actual = holder.Remove(index);
    else if (operation == QLatin1String("MoveUp"))
        holder.MoveUp(index);
    else
        holder.MoveDown(index);
    QCOMPARE(actual, result);
    QCOMPARE(Descriptions(holder), after);
    QCOMPARE(holder.GetCount(), after.size());
    // Get one past the end returns null after every operation, whether or not the list changed.
    QVERIFY(!holder.Get(holder.GetCount()));
}

void TestEntryList::getOutOfRange()
{
    PasswordDataHolder holder;
    // Get returns null for any index outside 0 to GetCount() - 1, including every index on an
    // empty holder.
    QVERIFY(!holder.Get(0));
    Fill(holder, {"a"});
    QVERIFY(holder.Get(0));
    QVERIFY(!holder.Get(-1));
    QVERIFY(!holder.Get(1));
}

void TestEntryList::sort_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QByteArrayList>("before");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<QByteArrayList>("after");
    const QByteArrayList betaAlphaAlpha{"beta", "Alpha", "alpha"};
    // "Alpha" and "alpha" compare equal and keep their order either way.
    for (const char *locale : {"C", "de_DE", "en_US"}) {
        QTest::addRow("%s ascending", locale) << locale << betaAlphaAlpha << true
                                              << QByteArrayList{"Alpha", "alpha", "beta"};
        // Descending leaves "Alpha" before "alpha", so equal entries keep their order instead of
        // the whole list being reversed.
        QTest::addRow("%s descending", locale) << locale << betaAlphaAlpha << false << betaAlphaAlpha;
        // "alpha" and "Alpha" compare equal when case is ignored, so they keep their input order
        // and "beta" moves after both.
        QTest::addRow("%s equal ones keep order", locale) << locale << QByteArrayList{"alpha", "beta", "Alpha"}
                                                          << true << QByteArrayList{"alpha", "Alpha", "beta"};
        QTest::addRow("%s case ignored", locale) << locale << QByteArrayList{"b", "B", "a", "A"} << true
                                                 << QByteArrayList{"a", "A", "b", "B"};
    }
    // In plain byte order 0xE4 would sort after every ASCII letter.
    QTest::newRow("locale order, not bytes") << "de_DE" << QByteArrayList{"b", "\xE4", "B", "a"} << true
                                             << QByteArrayList{"a", "\xE4", "b", "B"}; // ä sorts with a
    QTest::newRow("one entry") << "C" << QByteArrayList{"only"} << true << QByteArrayList{"only"};
    QTest::newRow("empty") << "C" << QByteArrayList{} << false << QByteArrayList{};
}

void TestEntryList::sort()
{
    QFETCH(QString, locale);
    QFETCH(QByteArrayList, before);
    QFETCH(bool, ascending);
    QFETCH(QByteArrayList, after);
    // The default locale is restored before the comparison, so a failing QCOMPARE, which returns
    // early, cannot leave the changed locale for later tests.
    const QLocale previous;
    QLocale::setDefault(QLocale(locale));
    PasswordDataHolder holder;
    Fill(holder, before);
    holder.Sort(ascending);
    QLocale::setDefault(previous);
    QCOMPARE(Descriptions(holder), after);
}

void TestEntryList::sortedEntriesKeepTheirState()
{
    PasswordDataHolder holder;
    Fill(holder, {"b", "a"});
    // "b" is at index 0 before the sort. Afterwards it must sit at index 1 still carrying its flag
    // and source position 7, and "a" must not have picked them up.
    holder.Get(0)->SetReported(true);
    holder.Get(0)->SetSourcePosition(7);
    holder.Sort(true);
    QCOMPARE(holder.Get(1)->GetDescription(), QByteArray("b"));
    QVERIFY(holder.Get(1)->IsReported());
    QCOMPARE(holder.Get(1)->GetSourcePosition(), 7);
    QVERIFY(!holder.Get(0)->IsReported());
}

void TestEntryList::toLines()
{
    // The ninth argument sets the source position. ToLines writes the day number and the flag as
    // text, then the warning value, then the info-line count "3" before the lines, keeping the
    // empty line.
    const PasswordData withInfo("d", "u", "p", "Modified: x", 37894, true, -1, {"one", "", "three"}, 4);
    QCOMPARE(withInfo.ToLines(),
             (QByteArrayList{"d", "u", "p", "Modified: x", "37894", "TRUE", "-1", "3", "one", "", "three"}));
    QCOMPARE(withInfo.GetSourcePosition(), 4);
    QVERIFY(withInfo.HasExpiryDate());

    // With -1 as the day HasExpiryDate is false. An entry with no info lines still writes the
    // count "0", and without a ninth argument the source position is -1.
    const PasswordData bare("d", "u", "p", " ", -1, false, 3, {});
    QCOMPARE(bare.ToLines(), (QByteArrayList{"d", "u", "p", " ", "-1", "FALSE", "3", "0"}));
    QCOMPARE(bare.GetSourcePosition(), -1);
    QVERIFY(!bare.HasExpiryDate());
}

void TestEntryList::emptyHolder()
{
    PasswordDataHolder holder;
    QCOMPARE(holder.GetCount(), 0);
    // A fresh holder reports the same name that tst_Fixtures compares as
    // PasswordDataHolder::kStillTheSame for files that were not converted.
    QCOMPARE(holder.GetNewFileName(), QStringLiteral("Still_The_Same"));
    QCOMPARE(holder.GetLayout(), ParsedDatafile::Layout::Current);
    // With no entries, PlainText gives only the marker line and the version line, each ended by
    // CRLF.
    QCOMPARE(holder.PlainText("marker"), std::optional<QByteArray>("marker\r\nVersion:2.5\r\n"));
}

QTEST_GUILESS_MAIN(TestEntryList)
#include "tst_EntryList.moc"
