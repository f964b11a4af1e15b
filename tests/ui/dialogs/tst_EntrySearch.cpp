/*
 * Tests the entry search logic without any widgets: EntryMatcher decides whether one entry meets a
 * SearchCriteria in a given locale, and FindMatchingEntries runs it over a host's entry list. The
 * data-driven matching test builds each entry with FakeFoundEntriesHost::MakeEntry from a
 * description and info lines, then compares the matcher's verdict with the expected one. The other
 * two tests build a FakeFoundEntriesHost from descriptions and check the order, source positions,
 * copying and count of the results.
 */
#include "ui/dialogs/EntrySearch.h"

#include "FakeFoundEntriesHost.h"

#include <QTest>

Q_DECLARE_METATYPE(SearchCriteria)

class TestEntrySearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void matching_data()
    {
        QTest::addColumn<QByteArray>("description");
        QTest::addColumn<QByteArrayList>("infoLines");
        QTest::addColumn<SearchCriteria>("criteria");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("matches");

        const QByteArray bank = "Online Bank";
        const QByteArrayList info = {"www.bank.example", "pin: 1234"};
        const QString en = QStringLiteral("en_GB");
        // Builds a SearchCriteria from UTF-8 C strings in field order: description, user name,
        // password, info, then case sensitivity.
        const auto criteria = [](const char *description, const char *userName, const char *password, const char *info,
                                 bool caseSensitive) {
            return SearchCriteria{QString::fromUtf8(description), QString::fromUtf8(userName),
                                  QString::fromUtf8(password), QString::fromUtf8(info), caseSensitive};
        };

        // Empty criteria impose nothing, so every entry matches, even one with no info lines at
        // all.
        QTest::newRow("all empty") << bank << info << criteria("", "", "", "", false) << en << true;
        QTest::newRow("all empty, no info") << bank << QByteArrayList() << criteria("", "", "", "", true) << en << true;
        QTest::newRow("substring, same case") << bank << info << criteria("e Ba", "", "", "", true) << en << true;
        QTest::newRow("other case, sensitive") << bank << info << criteria("bank", "", "", "", true) << en << false;
        QTest::newRow("other case, insensitive") << bank << info << criteria("bANK", "", "", "", false) << en << true;
        QTest::newRow("not there") << bank << info << criteria("Shop", "", "", "", false) << en << false;
        // The user name and password rows expect MakeEntry to give every entry a user name
        // containing "user of" and a password containing "pw of".
        QTest::newRow("user name") << bank << info << criteria("", "user of", "", "", true) << en << true;
        QTest::newRow("password") << bank << info << criteria("", "", "PW OF", "", false) << en << true;
        // Each criterion is checked only against its own field, so text found in the user name
        // does not satisfy the password criterion.
        QTest::newRow("password criterion in user name only")
            << bank << info << criteria("", "", "user", "", false) << en << false;
        // All non-empty criteria must hold together; one failing criterion rejects the entry.
        QTest::newRow("two criteria, both hold") << bank << info << criteria("bank", "user", "", "", false) << en << true;
        QTest::newRow("two criteria, one fails") << bank << info << criteria("bank", "", "", "shop", false) << en << false;
        QTest::newRow("info, second line") << bank << info << criteria("", "", "", "PIN", false) << en << true;
        // Each info line is searched on its own, so a criterion that would only match across the
        // line break is not found.
        QTest::newRow("info split over two lines")
            << bank << QByteArrayList{"www.bank.exa", "mple"} << criteria("", "", "", "example", false) << en << false;
        // A non-empty info criterion fails when the entry has no info lines, unlike the empty
        // criterion in the second row.
        QTest::newRow("info criterion, no info lines")
            << bank << QByteArrayList() << criteria("", "", "", "w", false) << en << false;
        // Criteria are not trimmed: a lone space must occur in the description, and "Bank" has
        // none.
        QTest::newRow("a space is a criterion") << QByteArray("Bank") << info << criteria(" ", "", "", "", false) << en
                                                << false;
        // The description is a raw byte string while the criterion comes from UTF-8, so these two
        // rows check how the matcher compares non-ASCII description bytes with and without case
        // folding.
        QTest::newRow("8-bit letters, insensitive")
            << QByteArray("\xC4rzte") << info << criteria("\xC3\xA4RZ", "", "", "", false) << en << true;
        QTest::newRow("8-bit letters, sensitive")
            << QByteArray("\xC4rzte") << info << criteria("\xC3\xA4rz", "", "", "", true) << en << false;
        // The user's locale decides: Turkish lower-cases I to dotless i.
        QTest::newRow("Turkish I") << QByteArray("title") << info << criteria("TITLE", "", "", "", false)
                                   << QStringLiteral("tr_TR") << false;
        // Same data as the Turkish row, so only the locale differs between the two verdicts.
        QTest::newRow("English I") << QByteArray("title") << info << criteria("TITLE", "", "", "", false) << en << true;
    }

    void matching()
    {
        QFETCH(QByteArray, description);
        QFETCH(QByteArrayList, infoLines);
        QFETCH(SearchCriteria, criteria);
        QFETCH(QString, locale);
        QFETCH(bool, matches);

        const auto entry = FakeFoundEntriesHost::MakeEntry(description, infoLines);
        // The locale is passed in explicitly, so the result does not depend on the locale of the
        // machine running the test.
        QCOMPARE(EntryMatcher(criteria, QLocale(locale)).Matches(entry), matches);
    }

    void resultsAreCopiesInListOrder()
    {
        // Each description ends in its list position, which keeps the expected source positions
        // readable: "x1" is at position 1.
        const FakeFoundEntriesHost host({"a0", "x1", "X2", "b3", "x4"});
        // Case is ignored, so "x" picks x1, X2 and x4 and skips a0 and b3.
        const auto results = FindMatchingEntries(host, SearchCriteria{QStringLiteral("x"), {}, {}, {}, false});

        QCOMPARE(results->GetCount(), 3);
        const QList<QPair<QByteArray, int>> expected = {{"x1", 1}, {"X2", 2}, {"x4", 4}};
        for (int i = 0; i < results->GetCount(); ++i) {
            QCOMPARE(results->Get(i)->GetDescription(), expected[i].first);
            QCOMPARE(results->Get(i)->GetSourcePosition(), expected[i].second);
            // Pointer inequality shows each result is a separate object, not the host's own entry.
            QVERIFY(results->Get(i) != host.entries.Get(expected[i].second));
        }
    }

    void noMatchGivesEmptyList()
    {
        const FakeFoundEntriesHost host({"a0", "b1"});
        QCOMPARE(FindMatchingEntries(host, SearchCriteria{QStringLiteral("x"), {}, {}, {}, false})->GetCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestEntrySearch)
#include "tst_EntrySearch.moc"
