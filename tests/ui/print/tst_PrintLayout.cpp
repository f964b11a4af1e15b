/*
 * Tests PrintLayout's text layout on its own, without a printer. It covers column widths from
 * settings and entries, the lines built for the header and each entry, how lines are placed on
 * pages, and the title and page header. Fill turns Entry records into stored entries, and
 * AllColumns gives the three settable columns one width and one fixed flag. A fixed column is its
 * width plus 1. A minimum column is the larger of its width and its longest text, plus 2. A text
 * at least 4 shorter than the column is kept whole; a longer one is cut to the column width less
 * 4, then marked with "...".
 */
#include "store/PasswordDataHolder.h"
#include "ui/print/PrintLayout.h"

#include <QTest>


namespace {

// The defaults give each entry the user name "u", so a test can find where the user-name column
// starts.
struct Entry
{
    QString description;
    QString userName = QStringLiteral("u");
    QString password = QStringLiteral("p");
    QStringList info = {};
};

// Every entry gets the same modified text, no expiry date and the same other fixed values, so only
// the four Entry fields vary.
void Fill(PasswordDataHolder &holder, const QList<Entry> &entries)
{
    for (const Entry &e : entries) {
        QList<QByteArray> info;
        // Text goes in as Latin-1 bytes, the form the holder stores.
        for (const QString &line : e.info)
            info << line.toLatin1();
        holder.Add(PasswordData(e.description.toLatin1(), e.userName.toLatin1(),
                                e.password.toLatin1(), QByteArray("Modified: x"),
                                PasswordData::kNoExpiryDate, false, 3, info));
    }
}

PrintColumnSettings AllColumns(int width, bool fixed)
{
    // The settings are width and fixed-flag pairs for description, user name and password, in that
    // order.
    return {width, fixed, width, fixed, width, fixed};
}

QString Spaces(int count)
{
    return QString(count, QLatin1Char(' '));
}

}

// This lets PrintColumnSettings be used as a column type in QTest rows and with QFETCH.
Q_DECLARE_METATYPE(PrintColumnSettings)

class TestPrintLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void descriptionCell_data();
    void descriptionCell();
    void rowsAreFixedColumnsWithInfoLinesUnderTheInfoColumn();
    void emptyDatafileGivesTheHeaderRowAndAnEmptyLine();
    void linesLongerThanAnyBufferAreKeptWhole();
    void pagesBreakBeforeTheBottomReserve_data();
    void pagesBreakBeforeTheBottomReserve();
    void titleAndPageHeader();
};

void TestPrintLayout::descriptionCell_data()
{
    QTest::addColumn<PrintColumnSettings>("settings");
    QTest::addColumn<QStringList>("descriptions");
    QTest::addColumn<int>("columnWidth");
    QTest::addColumn<QStringList>("cells");

    const QString twenty = QStringLiteral("abcdefghijklmnopqrst");
    // A fixed width of 10 gives a column of 11. A text of 11 - 4 = 7 or more characters is cut to
    // 7 plus "...", while 6 characters stay whole.
    QTest::newRow("fixed 10: 7 characters get the mark, 6 stay")
        << AllColumns(10, true) << QStringList{QStringLiteral("Abcdefg"), QStringLiteral("Abcdef")} << 11
        << QStringList{QStringLiteral("Abcdefg..."), QStringLiteral("Abcdef")};
    QTest::newRow("fixed 10: longer text is cut at 7")
        << AllColumns(10, true) << QStringList{QStringLiteral("Abcdefghijkl")} << 11
        << QStringList{QStringLiteral("Abcdefg...")};
    // The longest text, 20 characters, makes the column 22 and the cut length 18. So the 20- and
    // 18-character texts become 18 characters plus "...", and the 17-character text stays whole.
    QTest::newRow("minimum 10 grows to the longest, 20")
        << AllColumns(10, false) << QStringList{twenty, twenty.left(18), twenty.left(17)} << 22
        << QStringList{twenty.left(18) + QStringLiteral("..."), twenty.left(18) + QStringLiteral("..."),
                       twenty.left(17)};
    QTest::newRow("minimum 35 wider than every text")
        << AllColumns(35, false) << QStringList{QStringLiteral("Mail")} << 37 << QStringList{QStringLiteral("Mail")};
}

void TestPrintLayout::descriptionCell()
{
    QFETCH(PrintColumnSettings, settings);
    QFETCH(QStringList, descriptions);
    QFETCH(int, columnWidth);
    QFETCH(QStringList, cells);

    PasswordDataHolder holder;
    QList<Entry> entries;
    for (const QString &description : descriptions)
        entries << Entry{description};
    Fill(holder, entries);

    QCOMPARE(PrintLayout::ComputeColumnWidths(holder, settings).description, columnWidth);
    const QStringList lines = PrintLayout::BuildLines(holder, settings);
    // There are two header lines, then one line per entry, since no entry has info lines.
    QCOMPARE(lines.size(), 2 + descriptions.size());
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const QString row = lines.at(2 + i);
        // Each cell is its expected text padded with spaces to the column width.
        QCOMPARE(row.left(columnWidth), cells.at(i).leftJustified(columnWidth));
        QCOMPARE(row.at(columnWidth), QLatin1Char('u')); // the next column starts right after
    }
}

void TestPrintLayout::rowsAreFixedColumnsWithInfoLinesUnderTheInfoColumn()
{
    PasswordDataHolder holder;
    Fill(holder, {{QStringLiteral("Bank"), QStringLiteral("jane"), QStringLiteral("s3cret"),
                   {QStringLiteral("www.bank.example"), QStringLiteral("PIN letter in drawer"),
                    QStringLiteral("Branch: Main Street")}},
                  {QStringLiteral("Mail"), QStringLiteral("jane.doe"), QStringLiteral("pw")}});
    const PrintColumnSettings settings{10, false, 10, true, 10, false};

    // Widths: description max(4, 10) + 2 = 12, user name fixed 10 + 1 = 11, password 12.
    const QStringList expected{
        QStringLiteral("Description:User name: Password:   Info:") + Spaces(30),
        QString(),
        QStringLiteral("Bank        jane       s3cret      www.bank.example") + Spaces(19),
        Spaces(35) + QStringLiteral("PIN letter in drawer"),
        Spaces(35) + QStringLiteral("Branch: Main Street"),
        QStringLiteral("Mail        jane.do... pw          ") + Spaces(35),
    };
    // The info column starts at 12 + 11 + 12 = 35, and continuation lines are indented by exactly
    // that. The header and rows are padded to 35 more, and the 8-character user name is cut to 7
    // plus "...".
    QCOMPARE(PrintLayout::BuildLines(holder, settings), expected);
}

void TestPrintLayout::emptyDatafileGivesTheHeaderRowAndAnEmptyLine()
{
    const PasswordDataHolder holder;
    const QStringList lines = PrintLayout::BuildLines(holder, PrintColumnSettings{});
    QCOMPARE(lines.size(), 2);
    // Default settings give columns of 37 for the three settable fields and pad "Info:" to 35 in
    // the header.
    QCOMPARE(lines.at(0), QStringLiteral("Description:").leftJustified(37) + QStringLiteral("User name:").leftJustified(37)
                              + QStringLiteral("Password:").leftJustified(37) + QStringLiteral("Info:").leftJustified(35));
    // The second line is an empty spacer between the header and the rows.
    QCOMPARE(lines.at(1), QString());
}

void TestPrintLayout::linesLongerThanAnyBufferAreKeptWhole()
{
    const QString longDescription(5000, QLatin1Char('d'));
    const QString longInfo(3000, QLatin1Char('i'));
    PasswordDataHolder holder;
    Fill(holder, {{longDescription, QStringLiteral("u"), QStringLiteral("p"), {longInfo, longInfo}}});

    // With a minimum of 10, the description column is 5000 + 2 = 5002 and its text is cut to 4998
    // plus "..."; the user-name and password columns are 12 each.
    const QStringList lines = PrintLayout::BuildLines(holder, AllColumns(10, false));
    // The four lines are the header, the spacer, the entry's row and one continuation line for the
    // second info line.
    QCOMPARE(lines.size(), 4);
    QVERIFY(lines.at(2).startsWith(longDescription.left(4998) + QStringLiteral("...")));
    // An info line longer than its 35-character column is kept whole, neither cut nor padded.
    QVERIFY(lines.at(2).endsWith(longInfo));
    QCOMPARE(lines.at(3), Spaces(5002 + 12 + 12) + longInfo);
}

void TestPrintLayout::pagesBreakBeforeTheBottomReserve_data()
{
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<int>("pitch");
    QTest::addColumn<int>("pageHeight");
    QTest::addColumn<QList<int>>("pages");
    QTest::addColumn<QList<int>>("ys");

    // Height 1500 leaves 500 units: slots 2, 3 and 4 fit (4 * 100 < 500), slot 5 does not.
    QTest::newRow("one page") << 3 << 100 << 1500 << QList<int>{1, 1, 1} << QList<int>{700, 800, 900};
    QTest::newRow("more rows than a page")
        << 5 << 100 << 1500 << QList<int>{1, 1, 1, 2, 2} << QList<int>{700, 800, 900, 700, 800};
    // At a height of 900 no slot fits above the reserve, yet each line still gets a page of its
    // own at the first slot's y.
    QTest::newRow("page too small for a row still prints one per page")
        << 2 << 100 << 900 << QList<int>{1, 2} << QList<int>{700, 700};
}

void TestPrintLayout::pagesBreakBeforeTheBottomReserve()
{
    QFETCH(int, lineCount);
    QFETCH(int, pitch);
    QFETCH(int, pageHeight);
    QFETCH(QList<int>, pages);
    QFETCH(QList<int>, ys);

    // Each placement gives a line's page, counted from 1, and its y on that page.
    const QList<PrintLayout::LinePlacement> placements = PrintLayout::PlaceLines(lineCount, pitch, pageHeight);
    QList<int> actualPages;
    QList<int> actualYs;
    for (const PrintLayout::LinePlacement &at : placements) {
        actualPages << at.page;
        actualYs << at.y;
    }
    QCOMPARE(actualPages, pages);
    QCOMPARE(actualYs, ys);
}

void TestPrintLayout::titleAndPageHeader()
{
    const QString title = PrintLayout::Title(QStringLiteral("/home/jane/PwdDatabase.skx"));
    QCOMPARE(title, QStringLiteral("Datafile: /home/jane/PwdDatabase.skx"));
    // PageHeader appends ", page #" and the page number to the title.
    QCOMPARE(PrintLayout::PageHeader(title, 2), QStringLiteral("Datafile: /home/jane/PwdDatabase.skx, page #2"));
}

QTEST_GUILESS_MAIN(TestPrintLayout)
#include "tst_PrintLayout.moc"
