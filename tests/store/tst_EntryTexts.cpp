// An entry's texts as the rest of the program has them: decoded when read, and built only
// from text the store can hold.
#include "store/DatafileMarker.h"
#include "store/DatafileParser.h"
#include "store/EntryFields.h"
#include "store/ModificationStamp.h"

#include <QTest>

// Registering the enum lets it be used as a QTest data column.
Q_DECLARE_METATYPE(EntryFields::Text)

namespace {

// Uses non-ASCII characters that Windows-1252 can hold, plus an empty info line and a tab.
// Conversion is exercised both ways, and ToEntry should refuse none of them.
EntryFields NonAsciiFields()
{
    EntryFields fields;
    fields.description = QStringLiteral("Caf\u00E9 \u20AC");
    fields.userName = QStringLiteral("\u00E9l\u00E8ve");
    fields.password = QStringLiteral("p\u00E4\u20AC\u2122");
    fields.modificationText = QStringLiteral("Modified: 01.02.2026, 10:00:00");
    fields.infoLines = {QStringLiteral("\u20AC one"), QString(), QStringLiteral("two \u00E9\ttab")};
    fields.expiryDay = 46000;
    fields.warningPeriod = 3;
    return fields;
}

// Compares the decoded text accessors, not the stored bytes, so any entry whose bytes decode back
// to want passes.
void CompareTexts(const PasswordData &entry, const EntryFields &want)
{
    QCOMPARE(entry.Description(), want.description);
    QCOMPARE(entry.UserName(), want.userName);
    QCOMPARE(entry.Password(), want.password);
    QCOMPARE(entry.ModificationText(), want.modificationText);
    QCOMPARE(entry.InfoLines(), want.infoLines);
}

}

class TestEntryTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textsReadBackAsBuilt_data()
    {
        // The row says whether the entry also goes through the datafile text before it is checked.
        QTest::addColumn<bool>("fromDatafile");
        QTest::newRow("built in memory") << false;
        QTest::newRow("read from a datafile's text") << true;
    }
    void textsReadBackAsBuilt()
    {
        QFETCH(bool, fromDatafile);
        const EntryFields fields = NonAsciiFields();
        EntryFields::Refusal refusal;
        std::optional<PasswordData> built = fields.ToEntry(&refusal);
        QVERIFY(built);
        QCOMPARE(built->GetDescription(), QByteArray("Caf\xE9 \x80")); // stored as Windows-1252

        std::optional<PasswordData> copy;
        if (fromDatafile) {
            std::vector<PasswordData> entries;
            entries.push_back(std::move(*built));
            // Serialize then Parse passes the entry through the datafile text layer. The
            // unique_ptr lets the parsed result be destroyed before the copy is checked.
            auto parsed = std::make_unique<ParsedDatafile>(
                DatafileText::Parse(DatafileText::Serialize(DatafileMarker(), entries), DatafileMarker()));
            CompareTexts(parsed->entries.at(0), fields);
            // OwnCopy(7) gives an entry at source position 7 that keeps the texts, the expiry day
            // and the warning period.
            copy = parsed->entries.at(0).OwnCopy(7);
            parsed.reset(); // the copy holds its own texts
        } else {
            CompareTexts(*built, fields);
            copy = built->OwnCopy(7);
        }
        CompareTexts(*copy, fields);
        QCOMPARE(copy->GetSourcePosition(), 7);
        QCOMPARE(copy->GetExpiryDay(), 46000);
        QCOMPARE(copy->GetWarningPeriod(), 3);
    }

    void duplicateKeepsTheStoredBytes()
    {
        // A control character the editor would refuse today still copies as it was read.
        const PasswordData entry("Bank\x1b", "\xE9l\xE8ve", "p\x80\x01", "Modified: long ago", 46000, false, 3,
                                 {"\x80 one", "two"}, 4);
        const QDateTime now(QDate(2026, 2, 1), QTime(10, 0));

        const PasswordData copy = entry.Duplicate(now);

        // Duplicate prefixes "Copy of " to the stored description bytes, keeping the escape byte.
        // It copies the user name, password and info lines byte for byte.
        QCOMPARE(copy.GetDescription(), QByteArray("Copy of Bank\x1b"));
        QCOMPARE(copy.GetUserName(), entry.GetUserName());
        QCOMPARE(copy.GetPassword(), entry.GetPassword());
        QCOMPARE(copy.GetInfoLines(), entry.GetInfoLines());
        // The new modification text is ModificationStamp(now). The expiry is cleared, the entry is
        // marked reported, and the warning period and source position become -1.
        QCOMPARE(copy.ModificationText(), ModificationStamp(now));
        QVERIFY(!copy.HasExpiryDate());
        QVERIFY(copy.IsReported());
        QCOMPARE(copy.GetWarningPeriod(), -1);
        QCOMPARE(copy.GetSourcePosition(), -1);
    }

    void unstorableTextIsRefused_data()
    {
        using Text = EntryFields::Text;
        // Each row names the field that receives the bad value and the exact message the refusal
        // must carry.
        QTest::addColumn<Text>("text");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("problem");
        const QString checkMark = QStringLiteral("The character \"\u2713\" (U+2713) cannot be stored: the datafile "
                                                 "holds Windows-1252 text only.");
        // U+2713 has no Windows-1252 byte, so it is refused in every field where it is tried.
        QTest::newRow("description") << Text::Description << QStringLiteral("Bank \u2713") << checkMark;
        QTest::newRow("user name") << Text::UserName << QStringLiteral("a\nb")
                                   << QStringLiteral("A line break cannot be stored in this field.");
        // The tab in NonAsciiFields is accepted, but U+001B is refused.
        QTest::newRow("password") << Text::Password << QStringLiteral("pw\x1b")
                                  << QStringLiteral("The control character U+001B cannot be stored.");
        QTest::newRow("modification text") << Text::ModificationText << QStringLiteral("\u2713") << checkMark;
        QTest::newRow("info line") << Text::InfoLines << QStringLiteral("ok \u2713") << checkMark;
        QTest::newRow("line break within an info line") << Text::InfoLines << QStringLiteral("a\nb")
                                                        << QStringLiteral("A line break cannot be stored in this field.");
    }
    void unstorableTextIsRefused()
    {
        QFETCH(EntryFields::Text, text);
        QFETCH(QString, value);
        QFETCH(QString, problem);
        EntryFields fields = NonAsciiFields();
        switch (text) {
        case EntryFields::Text::Description:
            fields.description = value;
            break;
        case EntryFields::Text::UserName:
            fields.userName = value;
            break;
        case EntryFields::Text::Password:
            fields.password = value;
            break;
        case EntryFields::Text::ModificationText:
            fields.modificationText = value;
            break;
        case EntryFields::Text::InfoLines:
            // The bad line is appended after the three valid info lines, so it is found past the
            // first lines.
            fields.infoLines.append(value);
            break;
        }
        EntryFields::Refusal refusal;

        // ToEntry returns no entry and fills refusal with the field and the message.
        QVERIFY(!fields.ToEntry(&refusal));

        QCOMPARE(refusal.text, text);
        QCOMPARE(refusal.problem, problem);
    }
};

QTEST_GUILESS_MAIN(TestEntryTexts)
#include "tst_EntryTexts.moc"
