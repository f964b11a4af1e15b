/*
 * Checks LineIndex against a byte-by-byte statement of its splitting rule: CR, LF and CR LF each
 * end a line, LF CR is two ends, a final unended piece is a line, and a final line end adds none.
 * Fixed rows aim CR LF pairs and final ends at 64-byte block and 4096-byte stretch boundaries.
 * Random text is compared with SplitSlowly, and a text of only line ends checks that Count keeps
 * up. Lines are read in order through HasLine and Line, as a reader does while the index is being
 * built.
 */
#include "store/LineIndex.h"

#include <QRandomGenerator>
#include <QTest>

#include <utility>

namespace {

// Line by line, as the datafile reader walks them while the index is still being built.
QByteArrayList LinesOf(LineIndex &index)
{
    QByteArrayList lines;
    // Ends at the first index HasLine denies, so callers compare Count separately to catch an
    // index that reports more lines than it yields.
    for (qsizetype i = 0; index.HasLine(i); ++i)
        lines.append(index.Line(i).toByteArray());
    return lines;
}

// The rule spelled out one byte at a time.
QByteArrayList SplitSlowly(const QByteArray &text)
{
    QByteArrayList lines;
    QByteArray line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') {
            line.append(text[i]);
            continue;
        }
        // A CR directly followed by LF is one end, and the LF is skipped. LF then CR is not
        // paired, so "a\n\rb" gives "a", "", "b".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        lines.append(std::exchange(line, {}));
    }
    // An empty tail adds nothing, so "abc\r\n" gives only "abc".
    if (!line.isEmpty())
        lines.append(line);
    return lines;
}

}

class TestLineIndex : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lines_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArrayList>("lines");

        // 63 bytes put the CR at offset 63 and whatever follows it at 64, the boundary these rows
        // name.
        const QByteArray block(63, 'x');
        QTest::newRow("empty") << QByteArray() << QByteArrayList{};
        QTest::newRow("no line end") << QByteArray("abc") << QByteArrayList{"abc"};
        QTest::newRow("final CR LF adds no line") << QByteArray("abc\r\n") << QByteArrayList{"abc"};
        QTest::newRow("lone CR and lone LF") << QByteArray("a\rb\nc") << QByteArrayList{"a", "b", "c"};
        QTest::newRow("LF CR is two ends") << QByteArray("a\n\rb") << QByteArrayList{"a", "", "b"};
        QTest::newRow("empty lines") << QByteArray("\r\n\r\n\n") << QByteArrayList{"", "", ""};
        QTest::newRow("only CR") << QByteArray("\r") << QByteArrayList{""};
        QTest::newRow("CR LF across a block boundary") << block + "\r\nz" << QByteArrayList{block, "z"};
        QTest::newRow("CR ends a block, CR starts the next") << block + "\r\rz" << QByteArrayList{block, "", "z"};
        QTest::newRow("LF starts a block") << block + "x\ny" << QByteArrayList{block + "x", "y"};
        const QByteArray stretch(4095, 'x'); // the index scans 4096 bytes at a time
        QTest::newRow("CR LF across a stretch boundary") << stretch + "\r\ny" << QByteArrayList{stretch, "y"};
        QTest::newRow("final line end at a stretch boundary") << stretch + "\n" << QByteArrayList{stretch};
        QTest::newRow("high bytes") << QByteArray("\xE9\x80\xFF\r\n\x8D") << QByteArrayList{"\xE9\x80\xFF", "\x8D"};
    }

    void lines()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArrayList, lines);
        LineIndex index(text);
        QCOMPARE(LinesOf(index), lines);
        QCOMPARE(index.Count(), lines.size());
    }

    void agreesWithTheRuleOnRandomText()
    {
        QRandomGenerator random(20261212);
        const char alphabet[] = {'a', 'b', 'c', 'd', '\r', '\n', ' '};
        for (int round = 0; round < 200; ++round) {
            // Odd rounds draw 1 to 699 bytes and even rounds up to 9999, which spans several
            // 4096-byte stretches.
            QByteArray text(random.bounded(1, round % 2 ? 700 : 10000), Qt::Uninitialized);
            for (char &c : text)
                c = alphabet[random.bounded(int(sizeof alphabet))];
            LineIndex index(text);
            const QByteArrayList expected = SplitSlowly(text);
            QCOMPARE(LinesOf(index), expected);
            QCOMPARE(index.Count(), expected.size());
        }
    }

    void growsPastItsFirstGuess()
    {
        // Far more line ends than one in eight bytes.
        LineIndex index(QByteArray("\n").repeated(10000));
        QCOMPARE(index.Count(), 10000);
        QCOMPARE(index.Line(9999), QByteArrayView());
    }
};

QTEST_APPLESS_MAIN(TestLineIndex)
#include "tst_LineIndex.moc"
