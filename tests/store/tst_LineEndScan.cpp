// Every form of the block scan this processor runs, against the rule spelled out a byte at a time.
#include "store/LineEndScan.h"

#include <QRandomGenerator>
#include <QTest>

#include <vector>

namespace {

using LineEndScan::Position;

// Reference rule, checked one byte at a time: every CR is a line end, and an LF is one unless the
// byte before it is CR. For "a\r\nb\n" the ends are 1 and 4.
std::vector<Position> EndsSlowly(const QByteArray &text)
{
    std::vector<Position> ends;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool lfAfterCr = text[i] == '\n' && i > 0 && text[i - 1] == '\r';
        if (text[i] == '\r' || (text[i] == '\n' && !lfAfterCr))
            ends.push_back(Position(i));
    }
    return ends;
}

}

class TestLineEndScan : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void agreesWithTheRule_data()
    {
        QTest::addColumn<int>("form");
        // One row per form that Available() returns, named by that form.
        const auto forms = LineEndScan::Available();
        for (int i = 0; i < forms.size(); ++i)
            QTest::newRow(forms[i].name) << i;
    }

    void agreesWithTheRule()
    {
        QFETCH(int, form);
        const LineEndScan::Scanner scan = LineEndScan::Available()[form].scanner;
        // A fixed seed makes every run scan the same 300 texts.
        QRandomGenerator random(20261212);
        // CR and LF appear twice so that line ends are frequent. Two bytes above 0x7F are mixed in
        // with the plain bytes.
        const char alphabet[] = {'a', '\r', '\n', ' ', '\x8D', '\xFF', '\r', '\n'};
        for (int round = 0; round < 300; ++round) {
            const int blocks = random.bounded(1, 9);
            QByteArray text(blocks * LineEndScan::kBlockSize, Qt::Uninitialized);
            for (char &c : text)
                c = alphabet[random.bounded(int(sizeof alphabet))];

            // In two calls, so that a CR at the end of the first carries over to the second.
            std::vector<Position> ends(size_t(text.size()));
            // The buffer has one slot per byte, which is enough since each byte is at most one
            // end. state.ends is the write cursor the scanner advances.
            LineEndScan::State state{ends.data()};
            // The split is a whole number of blocks from none to all, so either call may get empty
            // input.
            const qsizetype split = random.bounded(blocks + 1) * LineEndScan::kBlockSize;
            scan(text.constData(), split, 0, state);
            // The second call is given its starting offset, so positions stay relative to the
            // whole text.
            scan(text.constData() + split, text.size() - split, Position(split), state);

            ends.resize(size_t(state.ends - ends.data()));
            QCOMPARE(ends, EndsSlowly(text));
            // After the last call crBefore is 1 exactly when the text ends with CR, the carry a
            // further call would need.
            QCOMPARE(state.crBefore, std::uint64_t(text.endsWith('\r')));
        }
    }
};

QTEST_APPLESS_MAIN(TestLineEndScan)
#include "tst_LineEndScan.moc"
