/*
 * Data-driven Qt tests for the link scanner, its holder's lookups, the spans drawn for
 * highlighting and the URL a link resolves to. Each scan test runs ScanLinks into a
 * LinkDataHolder, copies the records out in holder order and compares them with links built by Web
 * and Mail, which derive the end from the start and the text length. The rows fix which characters
 * end a word, that a URL with a www host is recorded twice, how hover and click treat a link's
 * first character and its end, and which texts LinkTarget turns into an empty QUrl.
 */
#include "ui/common/LinkScanner.h"
#include "ui/common/LinkTarget.h"

#include <QTest>

using Links = QList<LinkData>;
using Spans = QList<LinkScanner::Span>;

namespace {

// Copying by index into a list lets one QCOMPARE check both the records and the order in which
// they were recorded.
Links Scan(const QString &text)
{
    LinkDataHolder holder;
    LinkScanner::ScanLinks(text, holder);
    Links links;
    for (qsizetype i = 0; i < holder.GetCount(); ++i)
        links.append(*holder.Get(i));
    return links;
}

LinkData Web(const char *text, qsizetype start)
{
    const QString link = QString::fromUtf8(text);
    return {link, start, start + link.size(), false};
}

// Same span as Web, but with the mail flag set, so a web and a mail record on the same text still
// compare unequal.
LinkData Mail(const char *text, qsizetype start)
{
    LinkData link = Web(text, start);
    link.mail = true;
    return link;
}

}

namespace QTest {
// Makes a failing QCOMPARE print each link as {"text", start, end, mail|web}; QTest releases the
// qstrdup'd buffer.
template<>
char *toString(const LinkData &link)
{
    return qstrdup(QStringLiteral("{\"%1\", %2, %3, %4}")
                       .arg(link.text)
                       .arg(link.start)
                       .arg(link.end)
                       .arg(link.mail ? QStringLiteral("mail") : QStringLiteral("web"))
                       .toUtf8()
                       .constData());
}
}

class TestLinkScanner : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scanLinks_data();
    void scanLinks();
    void scanStartsByClearing();
    void holderGetOutsideRange();
    void hoverAndClickBounds_data();
    void hoverAndClickBounds();
    void clickPrefersWholeUrlOverItsWwwPart();
    void clickOnEqualSpansTakesFirstRecorded();
    void drawnSpansJoinOverlaps_data();
    void drawnSpansJoinOverlaps();
    void target_data();
    void target();
};

void TestLinkScanner::scanLinks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Links>("expected");

    QTest::newRow("no pattern") << QStringLiteral("nothing to see: here, really") << Links{};
    QTest::newRow("empty") << QString() << Links{};
    QTest::newRow("www ends before comma")
        << QStringLiteral("Site www.example.com, more") << Links{Web("www.example.com", 5)};
    QTest::newRow("mail after space")
        << QStringLiteral("Mail john@example.com") << Links{Mail("john@example.com", 5)};
    QTest::newRow("www right after a label's colon")
        << QStringLiteral("Web:www.example.com") << Links{Web("www.example.com", 4)};
    QTest::newRow("mailto label") << QStringLiteral("mailto:john@x.org") << Links{Mail("john@x.org", 7)};
    // A scheme URL whose host starts with www gives two records, the "//www" part first and the
    // whole URL second; 9 is where "//" starts after "See http:".
    QTest::newRow("http with www host recorded twice")
        << QStringLiteral("See http://www.example.com/a")
        << Links{Web("//www.example.com/a", 9), Web("http://www.example.com/a", 4)};
    QTest::newRow("https with www host recorded twice")
        << QStringLiteral("https://www.b.org") << Links{Web("//www.b.org", 6), Web("https://www.b.org", 0)};
    QTest::newRow("ftp") << QStringLiteral("x ftp://files.b.org") << Links{Web("ftp://files.b.org", 2)};
    QTest::newRow("upper case") << QStringLiteral("WWW.EXAMPLE.COM") << Links{Web("WWW.EXAMPLE.COM", 0)};
    QTest::newRow("mixed case scheme") << QStringLiteral("HtTp://a.b") << Links{Web("HtTp://a.b", 0)};
    QTest::newRow("port stays in the link")
        << QStringLiteral("http://host:8080/x y") << Links{Web("http://host:8080/x", 0)};
    QTest::newRow("each delimiter")
        << QStringLiteral("a\twww.x;b+c@d.e") << Links{Web("www.x", 2), Mail("c@d.e", 10)};
    QTest::newRow("line feed ends and starts links")
        << QStringLiteral("a www.x.com\nwww.y.com\nb") << Links{Web("www.x.com", 2), Web("www.y.com", 12)};
    QTest::newRow("several of one pattern")
        << QStringLiteral("www.a.com www.b.com,www.c.com")
        << Links{Web("www.a.com", 0), Web("www.b.com", 10), Web("www.c.com", 20)};
    // A pattern found inside a word records the whole word between delimiters, "awwwb" from index
    // 2, not just the matched letters.
    QTest::newRow("pattern inside a word takes the whole word")
        << QStringLiteral("x awwwb y") << Links{Web("awwwb", 2)};
    QTest::newRow("repeated letters give one link") << QStringLiteral("wwwwww") << Links{Web("wwwwww", 0)};
    // A word matching both kinds is recorded once per kind, the web record first, both spanning
    // the whole word.
    QTest::newRow("mail and www in one word")
        << QStringLiteral("info@www.x.com") << Links{Web("info@www.x.com", 0), Mail("info@www.x.com", 0)};
    QTest::newRow("lone at sign") << QStringLiteral("a @ b") << Links{Mail("@", 2)};
    // U+00A0 does not split words, so the record starts at 0 and includes the "a".
    QTest::newRow("no-break space is no delimiter")
        << QStringLiteral("a\u00A0www.x") << Links{Web("a\u00A0www.x", 0)};
}

void TestLinkScanner::scanLinks()
{
    QFETCH(QString, text);
    QFETCH(Links, expected);
    QCOMPARE(Scan(text), expected);
}

void TestLinkScanner::scanStartsByClearing()
{
    LinkDataHolder holder;
    LinkScanner::ScanLinks(u"www.a.com", holder);
    LinkScanner::ScanLinks(u"plain", holder);
    QCOMPARE(holder.GetCount(), 0);
}

// Get returns null for a negative index, for an index equal to the count, and for any index once
// Clear has run.
void TestLinkScanner::holderGetOutsideRange()
{
    LinkDataHolder holder;
    holder.Add(Web("www.a", 0));
    QVERIFY(holder.Get(0));
    QCOMPARE(holder.Get(-1), nullptr);
    QCOMPARE(holder.Get(1), nullptr);
    holder.Clear();
    QCOMPARE(holder.Get(0), nullptr);
}

void TestLinkScanner::hoverAndClickBounds_data()
{
    QTest::addColumn<qsizetype>("position");
    QTest::addColumn<bool>("hover");
    QTest::addColumn<bool>("click");

    // "Go www.example.com now": the link covers 3 … 17, its end is 18.
    QTest::newRow("delimiter before") << qsizetype(2) << false << false;
    QTest::newRow("first character") << qsizetype(3) << false << true;
    QTest::newRow("second character") << qsizetype(4) << true << true;
    QTest::newRow("last character") << qsizetype(17) << true << true;
    QTest::newRow("end (delimiter after)") << qsizetype(18) << false << true;
    QTest::newRow("after the end") << qsizetype(19) << false << false;
}

void TestLinkScanner::hoverAndClickBounds()
{
    QFETCH(qsizetype, position);
    QFETCH(bool, hover);
    QFETCH(bool, click);

    LinkDataHolder holder;
    LinkScanner::ScanLinks(u"Go www.example.com now", holder);
    QCOMPARE(holder.FindForHover(position) != nullptr, hover);
    QCOMPARE(holder.FindForClick(position) != nullptr, click);
}

void TestLinkScanner::clickPrefersWholeUrlOverItsWwwPart()
{
    LinkDataHolder holder;
    LinkScanner::ScanLinks(u"http://www.example.com", holder);
    QCOMPARE(holder.GetCount(), 2);
    // Positions 5 (start of the "//www" record), 7, 12 and 22 (the shared end) lie in both
    // records, and click prefers the whole URL each time, whereas hover at 12 yields the "//www"
    // record.
    for (qsizetype position : {5, 7, 12, 22})
        QCOMPARE(holder.FindForClick(position)->text, QStringLiteral("http://www.example.com"));
    QCOMPARE(holder.FindForHover(12)->text, QStringLiteral("//www.example.com"));
}

void TestLinkScanner::clickOnEqualSpansTakesFirstRecorded()
{
    LinkDataHolder holder;
    LinkScanner::ScanLinks(u"info@www.x.com", holder);
    QVERIFY(!holder.FindForClick(3)->mail);
}

void TestLinkScanner::drawnSpansJoinOverlaps_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Spans>("expected");

    QTest::newRow("none") << QStringLiteral("plain") << Spans{};
    QTest::newRow("https url with its www part") << QStringLiteral("https://www.example.com") << Spans{{0, 23}};
    // Separate links come back in text order, mail first here, each span exactly as long as its
    // word.
    QTest::newRow("separate links in text order")
        << QStringLiteral("a@b.c www.x http://y") << Spans{{0, 5}, {6, 11}, {12, 20}};
    QTest::newRow("mail inside a url") << QStringLiteral("x http://u:me@www.h.org y") << Spans{{2, 23}};
}

void TestLinkScanner::drawnSpansJoinOverlaps()
{
    QFETCH(QString, text);
    QFETCH(Spans, expected);
    LinkDataHolder holder;
    LinkScanner::ScanLinks(text, holder);
    QCOMPARE(LinkScanner::DrawnSpans(holder), expected);
}

void TestLinkScanner::target_data()
{
    QTest::addColumn<LinkData>("link");
    QTest::addColumn<QUrl>("expected");

    QTest::newRow("bare www gets http") << Web("www.example.com/a?b=1", 0) << QUrl(QStringLiteral("http://www.example.com/a?b=1"));
    QTest::newRow("upper-case www") << Web("WWW.EXAMPLE.COM", 0) << QUrl(QStringLiteral("http://www.example.com"));
    QTest::newRow("https kept") << Web("https://bank.example/login", 0) << QUrl(QStringLiteral("https://bank.example/login"));
    QTest::newRow("scheme in capitals") << Web("HTTP://a.example", 0) << QUrl(QStringLiteral("http://a.example"));
    QTest::newRow("port") << Web("http://host:8080/x", 0) << QUrl(QStringLiteral("http://host:8080/x"));
    QTest::newRow("ftp") << Web("ftp://files.example", 0) << QUrl(QStringLiteral("ftp://files.example"));
    QTest::newRow("mail") << Mail("john@example.com", 0) << QUrl(QStringLiteral("mailto:john@example.com"));
    // An empty QUrl means no target: a scheme without a host, the "//www" record that a scheme URL
    // also yields, local and Windows paths containing www, and a scheme that does not begin the
    // word.
    QTest::newRow("scheme without host") << Web("http://", 0) << QUrl();
    QTest::newRow("www after an unknown scheme") << Web("//www.example.com", 0) << QUrl();
    QTest::newRow("local path") << Web("/home/u/www/run.sh", 0) << QUrl();
    QTest::newRow("windows path") << Web("\\www\\setup.exe", 0) << QUrl();
    QTest::newRow("scheme inside a word") << Web("xhttp://a.example", 0) << QUrl();
}

void TestLinkScanner::target()
{
    QFETCH(LinkData, link);
    QFETCH(QUrl, expected);
    QCOMPARE(LinkTarget(link), expected);
}

// Runs without creating an application object, so these tests use no widgets or clipboard.
QTEST_APPLESS_MAIN(TestLinkScanner)
#include "tst_LinkScanner.moc"
