// Reading and writing the datafile's text layouts through a session: what loads, what is
// converted, and what is refused with the file left exactly as it was.
#include "StoreTestSupport.h"

#include "store/DatafileMarker.h"
#include "store/DatafileParser.h"
#include "store/DatafileSession.h"
#include "store/FileError.h"
#include "store/PasswordDataHolder.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace StoreTest;

using Access = DatafileSession::Access;
using Status = DatafileSession::OpenResult::Status;

// Q_DECLARE_METATYPE lets these enums serve as QTest data columns and be read back with QFETCH.
Q_DECLARE_METATYPE(FileError::Kind)
Q_DECLARE_METATYPE(ParsedDatafile::Layout)
Q_DECLARE_METATYPE(DatafileSession::OpenResult::Status)

namespace {

const QByteArray kPassword("pass phrase");
const QByteArray kCrLf("\r\n");

QByteArray Shown(const QByteArray &field)
{
    // Fields longer than 100 bytes are replaced by their size, so the 1 MB rows compare short
    // texts. For example, 1048576 bytes show as "<1048576 bytes>".
    return field.size() > 100 ? "<" + QByteArray::number(field.size()) + " bytes>" : field;
}

// One entry as "description|user|password|modified|expiry|reported|period|info/info".
QByteArray Summary(const PasswordData &entry)
{
    // Info lines are joined with '/', so an entry without info lines gives a summary that ends in
    // '|'.
    QByteArrayList info;
    for (const QByteArray &line : entry.GetInfoLines())
        info << Shown(line);
    // The reported flag shows as "1" or "0", whatever text it was read from.
    return QByteArrayList{Shown(entry.GetDescription()), entry.GetUserName(), entry.GetPassword(),
                          entry.GetModificationText(), QByteArray::number(entry.GetExpiryDay()),
                          entry.IsReported() ? "1" : "0", QByteArray::number(entry.GetWarningPeriod()),
                          info.join('/')}
        .join('|');
}

// The summaries are listed in the holder's index order, so a comparison also checks the entries'
// order.
QByteArrayList Summaries(const PasswordDataHolder &holder)
{
    QByteArrayList summaries;
    for (int i = 0; i < holder.GetCount(); ++i)
        summaries << Summary(*holder.Get(i));
    return summaries;
}

// The oldest layout: after the marker line, length-prefixed fields.
QByteArray OldestField(const QByteArray &content, qsizetype length = -1)
{
    // Writes a length line, the content and CR LF. The length defaults to the content's size, and
    // an explicit one lets a row state the count it wants the parser to see.
    return QByteArray::number(length < 0 ? content.size() : length) + kCrLf + content + kCrLf;
}

const QByteArray kEntry = Entry("d", {"i1", "i2"});
// This is what kEntry reads back as: FALSE becomes 0, the period is 3 and the info lines are i1
// and i2.
const QByteArray kEntrySummary = "d|user|pass|Modified: 01.02.2003, 04:05:06|-1|0|3|i1/i2";

}

class TestDatafile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void createNewWritesTheTwoHeaderLines();
    void saveAndReload();
    void entriesReadFromAFileSurviveEditsAndSaves();
    void saveRefusesWhatCannotBeReadBack_data();
    void saveRefusesWhatCannotBeReadBack();
    void reads_data();
    void reads();
    void conversion_data();
    void conversion();
    void readOnlyAccessDoesNotConvert();
    void whatReadingLeftOutOrChanged_data();
    void whatReadingLeftOutOrChanged();
    void textNotReadAsItStandsIsKeptBeforeConversion();
    void refusal_data();
    void refusal();
    void unreadableFile_data();
    void unreadableFile();
};

void TestDatafile::createNewWritesTheTwoHeaderLines()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new.skx"));
    // Create writes the file at once, before any Save.
    const DatafileSession::OpenResult created = DatafileSession::Create(path, LegacyKey(kPassword));
    QVERIFY2(created.session, qPrintable(created.error));
    // A new file holds only the two header lines, and no entries.
    QCOMPARE(DecryptDatafile(ReadBytes(path), kPassword), DatafileMarker() + "\r\nVersion:2.5\r\n");
    QVERIFY(IsOwnerOnly(path));
    const DatafileSession::OpenResult loaded = OpenDatafile(path, kPassword);
    QVERIFY(loaded.session);
    QCOMPARE(loaded.session->Entries().GetCount(), 0);
    // Creating and reopening leaves no temporary or backup file beside the datafile.
    QCOMPARE(FileNames(dir.path()), QStringList{QStringLiteral("new.skx")});
}

void TestDatafile::saveAndReload()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.skx"));
    const auto session = DatafileSession::Create(path, LegacyKey(kPassword)).session;
    QVERIFY(session);
    PasswordDataHolder &holder = session->Entries();
    // Uses bytes above 0x7F, an empty password, empty info lines and a negative period, to check
    // that each is written as raw bytes and read back unchanged.
    holder.Add(PasswordData("Caf\xE9 \x80", "u", "", "Modified: x", 37894, true, -7,
                            QByteArrayList{"", "line \x81", ""}));
    holder.Add(PasswordData("no info", "u", "p", " ", -1, false, 0, QByteArrayList{}));
    QVERIFY(session->Save().Ok());

    // The period is followed by the info count, then by the info lines. Empty fields become empty
    // lines, and the flag is written as TRUE or FALSE.
    QCOMPARE(DecryptDatafile(ReadBytes(path), kPassword),
             Header() + "Caf\xE9 \x80\r\nu\r\n\r\nModified: x\r\n37894\r\nTRUE\r\n-7\r\n3\r\n\r\nline \x81\r\n\r\n"
                        "no info\r\nu\r\np\r\n \r\n-1\r\nFALSE\r\n0\r\n0\r\n");
    const auto reloaded = OpenDatafile(path, kPassword).session;
    QVERIFY(reloaded);
    QCOMPARE(Summaries(reloaded->Entries()), Summaries(holder));
}

// Entries read from a file keep their texts in the file's text: moving them around the
// list must carry those texts along.
void TestDatafile::entriesReadFromAFileSurviveEditsAndSaves()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.skx"));
    QByteArray plain = Header();
    for (int i = 0; i < 50; ++i)
        plain += Entry("read " + QByteArray::number(i), {"info " + QByteArray::number(i)});
    WriteBytes(path, EncryptDatafile(plain, kPassword));

    const auto session = OpenDatafile(path, kPassword).session;
    QVERIFY(session);
    PasswordDataHolder &holder = session->Entries();
    for (int i = 0; i < 500; ++i) // more than the list reserved when reading
        holder.Insert(i % 7, PasswordData("added " + QByteArray::number(i), "u", "p", " ", -1, false, 3, {"x"}));
    // Inserts land only at positions 0 to 6, so the 50 read entries stay behind them and the last
    // entry is "read 49". The final check expects that entry with its flag set.
    holder.Get(holder.GetCount() - 1)->SetReported(true);
    holder.Sort(false);
    holder.Remove(3);
    holder.MoveUp(10);
    const QByteArrayList before = Summaries(holder);
    QVERIFY(session->Save().Ok());

    const auto reloaded = OpenDatafile(path, kPassword).session;
    QVERIFY(reloaded);
    QCOMPARE(Summaries(reloaded->Entries()), before);
    // 50 read entries plus 500 added ones, minus the one removed, gives 549.
    QCOMPARE(reloaded->Entries().GetCount(), 549);
    QVERIFY(before.contains("read 49|user|pass|Modified: 01.02.2003, 04:05:06|-1|1|3|info 49"));
}

void TestDatafile::saveRefusesWhatCannotBeReadBack_data()
{
    QTest::addColumn<QByteArray>("description");
    QTest::addColumn<QByteArrayList>("info");
    // Each row holds a byte that would break a line apart or end the text early when the file is
    // read back.
    QTest::newRow("CR LF in the description") << QByteArray("two\r\nlines") << QByteArrayList{};
    QTest::newRow("LF in an info line") << QByteArray("d") << QByteArrayList{"a\nb"};
    QTest::newRow("CR in an info line") << QByteArray("d") << QByteArrayList{"ok", "a\rb"};
    QTest::newRow("zero byte") << QByteArray("a\0b", 3) << QByteArrayList{};
}

void TestDatafile::saveRefusesWhatCannotBeReadBack()
{
    QFETCH(QByteArray, description);
    QFETCH(QByteArrayList, info);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.skx"));
    const auto session = DatafileSession::Create(path, LegacyKey(kPassword)).session;
    QVERIFY(session);
    const QByteArray before = ReadBytes(path);
    session->Entries().Add(PasswordData(description, "u", "p", " ", -1, false, 3, info));
    const DatafileSession::WriteResult result = session->Save();
    // The refused save reports NotWritten with a reason and leaves the file's bytes exactly as
    // they were.
    QCOMPARE(result.status, DatafileSession::WriteResult::Status::NotWritten);
    QVERIFY(!result.error.isEmpty());
    QCOMPARE(ReadBytes(path), before);
}

void TestDatafile::reads_data()
{
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<ParsedDatafile::Layout>("layout");
    QTest::addColumn<QByteArrayList>("entries");
    const auto current = ParsedDatafile::Layout::Current;
    const auto versioned = ParsedDatafile::Layout::Versioned;
    const auto oldest = ParsedDatafile::Layout::Oldest;

    QTest::newRow("empty list") << Header() << current << QByteArrayList{};
    QTest::newRow("entry") << Header() + kEntry << current << QByteArrayList{kEntrySummary};
    QTest::newRow("TRUE") << Header() + Entry("d", {}, "TRUE") << current
                          << QByteArrayList{"d|user|pass|Modified: 01.02.2003, 04:05:06|-1|1|3|"};
    // Only the upper-case TRUE reads as reported; any other text reads as not reported.
    QTest::newRow("lower-case true reads false") << Header() + Entry("d", {}, "true") << current
                                                 << QByteArrayList{"d|user|pass|Modified: 01.02.2003, 04:05:06|-1|0|3|"};
    QByteArray crOnly = Header() + kEntry;
    crOnly.replace("\r\n", "\r");
    // Lone CR and lone LF line ends are read like CR LF.
    QTest::newRow("lone CR line ends") << crOnly << current << QByteArrayList{kEntrySummary};
    QByteArray lfOnly = Header() + kEntry;
    lfOnly.replace("\r\n", "\n");
    QTest::newRow("lone LF line ends") << lfOnly << current << QByteArrayList{kEntrySummary};
    QTest::newRow("no final line end") << Header() + kEntry.chopped(2) << current << QByteArrayList{kEntrySummary};
    QTest::newRow("zero bytes after the text") << Header() + kEntry + QByteArray(5, '\0') << current
                                               << QByteArrayList{kEntrySummary};
    // A single incomplete line after the last entry is dropped, but the same layout with a missing
    // info line is refused.
    QTest::newRow("one stray line at the end is ignored") << Header() + kEntry + "stray\r\n" << current
                                                          << QByteArrayList{kEntrySummary};
    QTest::newRow("1 MB line") << Header() + Entry(QByteArray(1 << 20, 'x'), {QByteArray(1 << 20, 'y')}) << current
                               << QByteArrayList{"<1048576 bytes>|user|pass|Modified: 01.02.2003, 04:05:06|-1|0|3|"
                                                 "<1048576 bytes>"};
    // Replaces the expiry day -1 and the period 3 of a plain entry with the given texts.
    const auto withNumbers = [](const QByteArray &expiry, const QByteArray &period) {
        return Header()
            + Entry("d").replace("\r\n-1\r\nFALSE\r\n3\r\n", "\r\n" + expiry + "\r\nFALSE\r\n" + period + "\r\n");
    };
    const auto numbersRead = [](const QByteArray &expiry, const QByteArray &period) {
        return QByteArrayList{"d|user|pass|Modified: 01.02.2003, 04:05:06|" + expiry + "|0|" + period + "|"};
    };
    QTest::newRow("nine digits and the 32-bit limits")
        << withNumbers("999999999", "-2147483648") << current << numbersRead("999999999", "-2147483648");
    QTest::newRow("ten digits, a plus sign, blanks") << withNumbers("2147483647", " +7") << current
                                                     << numbersRead("2147483647", "7");
    // Numbers are read as values, so "-0" shows as 0 and "-000000001" as -1 once written again.
    QTest::newRow("minus zero") << withNumbers("-0", "-000000001") << current << numbersRead("0", "-1");
    // Any version from 2.5 up to below 3.0 reads as the current layout, and text after the number
    // is allowed. The refusal rows show that 1.9 and 3.0 are refused.
    QTest::newRow("version 2.7") << Header("2.7") + kEntry << current << QByteArrayList{kEntrySummary};
    QTest::newRow("version with text after it") << Header(" 2.5 final") + kEntry << current
                                                << QByteArrayList{kEntrySummary};

    // The versioned layout holds description, user, password, info count and info lines only.
    // Reading fills in modification " ", expiry -1, reported and period -1.
    const QByteArray legacyEntry = "d\r\nu\r\np\r\n2\r\ni1\r\ni2\r\n";
    const QByteArray legacySummary = "d|u|p| |-1|1|-1|i1/i2";
    QTest::newRow("version 2.0") << Header("2.0") + legacyEntry << versioned << QByteArrayList{legacySummary};
    // Adds a second entry with an info count of 0, which gives an empty info field.
    QTest::newRow("version 2.49") << Header("2.49") + legacyEntry + "e\r\nu\r\np\r\n0\r\n" << versioned
                                  << QByteArrayList{legacySummary, "e|u|p| |-1|1|-1|"};

    const QByteArray marker = DatafileMarker() + kCrLf;
    QTest::newRow("oldest: marker only") << marker << oldest << QByteArrayList{};
    // A line break is one LF in the stream but counts two and reads back as CR LF.
    QTest::newRow("oldest: LF counts two")
        << marker + OldestField("d") + OldestField("u") + OldestField("p") + "6\nab\ncd" << oldest
        << QByteArrayList{"d|u|p| |-1|1|-1|ab/cd"};
    QTest::newRow("oldest: CR LF in a field")
        << marker + OldestField("d") + OldestField("u") + OldestField("p") + OldestField("ab\r\ncd", 6) << oldest
        << QByteArrayList{"d|u|p| |-1|1|-1|ab/cd"};
    // Blank lines before a length are skipped, whichever kind of line end they use.
    QTest::newRow("oldest: line breaks before a length are skipped")
        << marker + "\r\n\n\r" + OldestField("d") + "\n\n" + OldestField("u") + OldestField("p") + OldestField("i")
        << oldest << QByteArrayList{"d|u|p| |-1|1|-1|i"};
    // A length of zero, a negative length or a missing number each give an empty field, so
    // description, user and password are empty here.
    QTest::newRow("oldest: zero, negative and missing lengths")
        << marker + "0\r\n-5\r\nnone\r\n" + OldestField("i") << oldest << QByteArrayList{"||| |-1|1|-1|i"};
    // The description counts 4: "ab" plus an LF that counts two. The line break comes back as a
    // blank.
    QTest::newRow("oldest: line break in a description becomes a blank")
        << marker + "4\nab\n" + OldestField("u") + OldestField("p") + OldestField("i") << oldest
        << QByteArrayList{"ab |u|p| |-1|1|-1|i"};
    // Everything after the zero byte is ignored, so the second kEntry never becomes an entry.
    QTest::newRow("zero byte ends the text") << Header() + kEntry + QByteArray("\0", 1) + kEntry << current
                                             << QByteArrayList{kEntrySummary};
    QTest::newRow("oldest: 1 MB field")
        << marker + OldestField("d") + OldestField("u") + OldestField("p") + OldestField(QByteArray(1 << 20, 'z'))
        << oldest << QByteArrayList{"d|u|p| |-1|1|-1|<1048576 bytes>"};
}

void TestDatafile::reads()
{
    QFETCH(QByteArray, plain);
    QFETCH(ParsedDatafile::Layout, layout);
    QFETCH(QByteArrayList, entries);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.skx"));
    const QByteArray original = EncryptDatafile(plain, kPassword);
    WriteBytes(path, original);
    // Opened read-only, so the session must leave the encrypted bytes untouched.
    const auto session = OpenDatafile(path, kPassword, Access::ReadOnly).session;
    QVERIFY(session);
    QCOMPARE(Summaries(session->Entries()), entries);
    QCOMPARE(session->Entries().GetLayout(), layout);
    QCOMPARE(ReadBytes(path), original);
    // Written back, whatever its line ends and number forms, it reads as the same entries.
    const std::optional<QByteArray> written = session->Entries().PlainText(DatafileMarker());
    QVERIFY(written);
    // The written text is parsed again without a session, so a round trip that loses or changes a
    // field would show up as different summaries.
    QCOMPARE(Summaries(PasswordDataHolder(DatafileText::Parse(*written, DatafileMarker()))), entries);
}

void TestDatafile::conversion_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QString>("newFileName"); // relative to the folder, or "Still_The_Same"

    const QByteArray legacy = Header("2.0") + "d\r\nu\r\np\r\n1\r\ni\r\n";
    const QByteArray oldest = DatafileMarker() + kCrLf + OldestField("d") + OldestField("u") + OldestField("p")
                              + OldestField("i");
    // The part after the last dot of the file name is replaced by skx. A trailing dot alone also
    // counts as an extension.
    QTest::newRow("2.0 layout") << "secrets.dat" << legacy << "secrets.skx";
    QTest::newRow("oldest layout") << "secrets.txt" << oldest << "secrets.skx";
    QTest::newRow("last dot counts") << "my.secrets.dat" << legacy << "my.secrets.skx";
    QTest::newRow("trailing dot") << "secrets." << legacy << "secrets.skx";
    // Without a dot in the file name there is no new name, even when the folder name has a dot.
    QTest::newRow("no dot") << "secrets" << legacy << "Still_The_Same";
    QTest::newRow("dot only in the folder name") << "folder.d/secrets" << oldest << "Still_The_Same";
}

void TestDatafile::conversion()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, plain);
    QFETCH(QString, newFileName);

    QTemporaryDir dir;
    const QString path = dir.filePath(fileName);
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    WriteBytes(path, EncryptDatafile(plain, kPassword));

    RecordingNotifier notifier;
    const DatafileSession::OpenResult opened = OpenDatafile(path, kPassword, Access::ReadWrite, &notifier);
    QVERIFY(opened.session);
    QVERIFY(opened.renameError.isEmpty());
    const PasswordDataHolder &holder = opened.session->Entries();
    QCOMPARE(Summaries(holder), QByteArrayList{"d|u|p| |-1|1|-1|i"});
    // kStillTheSame is the holder's marker for "no new name", so any other value in the row means
    // the file was renamed.
    const bool converted = newFileName != PasswordDataHolder::kStillTheSame;
    QCOMPARE(holder.IsConverted(), converted);
    QCOMPARE(holder.GetNewFileName(), converted ? dir.filePath(newFileName) : newFileName);
    if (converted) {
        QCOMPARE(notifier.notes.size(), 1);
        QCOMPARE(notifier.notes[0].caption, QStringLiteral("Converting datafile."));
        // The whole note is compared, its CR LF line ends included.
        QCOMPARE(notifier.notes[0].text, QStringLiteral("Converting datafile to new version.\r\n\r\n\r\nConverting from: ")
                                             + path + QStringLiteral("\r\n\r\nto: ") + dir.filePath(newFileName)
                                             + QStringLiteral("\r\n"));
        QCOMPARE(notifier.notes[0].kind, StoreNotifier::Kind::Information);
    } else {
        QVERIFY(notifier.notes.isEmpty());
    }

    // Rewritten in the current layout, under its new name where it has one.
    const QString newPath = converted ? dir.filePath(newFileName) : path;
    QCOMPARE(opened.session->Path(), newPath);
    // The entry is rewritten in the current layout, with the defaults that the older layouts lack
    // written out.
    QCOMPARE(DecryptDatafile(ReadBytes(newPath), kPassword),
             Header() + "d\r\nu\r\np\r\n \r\n-1\r\nTRUE\r\n-1\r\n1\r\ni\r\n");
    // After a rename the old file is gone; without one, the same path now holds the converted
    // file.
    QCOMPARE(QFile::exists(path), !converted);
    // Neither the rename nor the rewrite may leave a .tmp file behind.
    QVERIFY(QFileInfo(path).dir().entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden).isEmpty());
}

void TestDatafile::readOnlyAccessDoesNotConvert()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("secrets.dat"));
    const QByteArray original = EncryptDatafile(Header("2.0") + "d\r\nu\r\np\r\n0\r\n", kPassword);
    WriteBytes(path, original);
    RecordingNotifier notifier;
    const auto session = OpenDatafile(path, kPassword, Access::ReadOnly, &notifier).session;
    QVERIFY(session);
    const PasswordDataHolder &holder = session->Entries();
    QCOMPARE(holder.GetCount(), 1);
    QCOMPARE(holder.GetLayout(), ParsedDatafile::Layout::Versioned);
    // A read-only open reports no conversion, sends no note and keeps the older layout, with the
    // file's bytes unchanged.
    QVERIFY(!holder.IsConverted());
    QCOMPARE(holder.GetNewFileName(), PasswordDataHolder::kStillTheSame);
    QVERIFY(notifier.notes.isEmpty());
    QCOMPARE(ReadBytes(path), original);
}

void TestDatafile::whatReadingLeftOutOrChanged_data()
{
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("ignoredAfterZeroByte");
    QTest::addColumn<QList<int>>("entriesWithBreaksReplaced");
    const QByteArray zero(1, '\0');

    // Zero bytes with nothing after them are not counted as ignored text.
    QTest::newRow("zero padding") << Header() + kEntry + QByteArray(7, '\0') << 1 << false << QList<int>{};
    // A zero byte right after the header ignores every entry that follows.
    QTest::newRow("text after a zero byte") << Header() + zero + kEntry << 0 << true << QList<int>{};
    QTest::newRow("zero byte in an info line, far into the file")
        << Header() + kEntry.repeated(200) + Entry("d", {"a" + zero + "b"}) + kEntry << 201 << true << QList<int>{};
    QTest::newRow("zero byte inside an entry's fixed lines")
        << Header() + kEntry + Entry("cut").replace("FALSE", "FA" + zero + "LSE") << 1 << true << QList<int>{};
    QTest::newRow("zero byte before an info line") << Header() + kEntry + Entry("cut", {zero + "i"}) << 1 << true
                                                   << QList<int>{};
    QTest::newRow("oldest: zero byte inside an entry")
        << DatafileMarker() + kCrLf + OldestField("d") + OldestField("u") + OldestField("p") + OldestField("i")
               + OldestField("cut") + "4\r\nu" + zero + "ser\r\n"
        << 1 << true << QList<int>{};
    QTest::newRow("zero byte in an older layout") << Header("2.0") + "d\r\nu\r\np\r\n1\r\na" + zero + "b\r\n" << 1
                                                  << true << QList<int>{};
    const QByteArray marker = DatafileMarker() + kCrLf;
    const QByteArray plainEntry = OldestField("d") + OldestField("u") + OldestField("p") + OldestField("i");
    // Entries 1 and 2 each hold a line break inside a field. Only their indexes are reported, and
    // the checks below expect a blank in its place.
    QTest::newRow("oldest: breaks in two entries")
        << marker + plainEntry + OldestField("d") + OldestField("u\r\nv", 4) + OldestField("p") + OldestField("i")
               + OldestField("d") + OldestField("u") + "3\np\rq\n" + OldestField("i") + plainEntry
        << 4 << false << QList<int>{1, 2};
}

// What the session is told about: the text after a zero byte and the blanks put in for line breaks.
void TestDatafile::whatReadingLeftOutOrChanged()
{
    QFETCH(QByteArray, plain);
    QFETCH(int, count);
    QFETCH(bool, ignoredAfterZeroByte);
    QFETCH(QList<int>, entriesWithBreaksReplaced);
    const ParsedDatafile parsed = DatafileText::Parse(plain, DatafileMarker());
    QCOMPARE(int(parsed.entries.size()), count);
    QCOMPARE(parsed.ignoredAfterZeroByte, ignoredAfterZeroByte);
    QCOMPARE(QList<int>(parsed.entriesWithBreaksReplaced.begin(), parsed.entriesWithBreaksReplaced.end()),
             entriesWithBreaksReplaced);
    // Only the far-in row has more than 200 entries. Its last entry is the one cut at the zero
    // byte.
    if (count > 200)
        QCOMPARE(parsed.entries.back().GetInfoLines(), QByteArrayList{"a"});
    if (!entriesWithBreaksReplaced.isEmpty()) {
        QCOMPARE(parsed.entries[1].GetUserName(), QByteArray("u v"));
        QCOMPARE(parsed.entries[2].GetPassword(), QByteArray("p q"));
    }
}

// Converting would lose the text after the zero byte: a copy of the file as it was is kept first.
void TestDatafile::textNotReadAsItStandsIsKeptBeforeConversion()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("secrets.dat"));
    // The length is given because the literal holds a zero byte, which would otherwise end it.
    const QByteArray original = EncryptDatafile(Header("2.0") + QByteArray("d\r\nu\r\np\r\n0\r\n\0e\r\n", 16), kPassword);
    WriteBytes(path, original);
    const auto session = OpenDatafile(path, kPassword).session;
    QVERIFY(session);
    QCOMPARE(session->Entries().GetCount(), 1);
    QVERIFY(session->Entries().IsConverted());
    // The copy sits beside the datafile with ".original" appended and holds the exact encrypted
    // bytes from before the conversion.
    QCOMPARE(ReadBytes(path + QStringLiteral(".original")), original);
}

void TestDatafile::refusal_data()
{
    QTest::addColumn<QByteArray>("file"); // the bytes on disk
    QTest::addColumn<FileError::Kind>("kind");
    const auto wrongPassword = FileError::Kind::WrongPassword;
    const auto malformed = FileError::Kind::Malformed;
    const auto unsupported = FileError::Kind::UnsupportedVersion;
    const auto encrypted = [](const QByteArray &plain) { return EncryptDatafile(plain, kPassword); };
    const QByteArray good = encrypted(Header() + kEntry);

    // Cut off: what there is opens with the password, so the file is damaged.
    QTest::newRow("empty file") << QByteArray() << malformed;
    // These cuts come from a file this password opens and are refused as malformed. The same cut
    // of another password's file is refused as a wrong password.
    QTest::newRow("10 bytes") << good.left(10) << malformed;
    QTest::newRow("37 bytes of the header block") << good.left(37) << malformed;
    QTest::newRow("the header block alone") << good.left(38) << malformed;
    QTest::newRow("cut inside the marker line") << good.left(38 + 20) << malformed;
    QTest::newRow("10 bytes of another password's file") << EncryptDatafile(Header(), "other").left(10)
                                                        << wrongPassword;
    QByteArray noise(4096, Qt::Uninitialized);
    QRandomGenerator random(1234);
    for (char &byte : noise)
        byte = char(random.bounded(256));
    // A fixed seed gives the same 4096 bytes on every run.
    QTest::newRow("random bytes") << noise << wrongPassword;
    QTest::newRow("encrypted with another password") << EncryptDatafile(Header() + kEntry, "other") << wrongPassword;
    // A first line other than the exact marker is taken as a wrong password, not as damage.
    QTest::newRow("first line not the marker") << encrypted("not the marker\r\nVersion:2.5\r\n") << wrongPassword;
    QTest::newRow("marker without its last byte") << encrypted(DatafileMarker().chopped(1) + "\r\nVersion:2.5\r\n")
                                                  << wrongPassword;

    QTest::newRow("version 3.0") << encrypted(Header("3.0") + kEntry) << unsupported;
    QTest::newRow("version 1.9") << encrypted(Header("1.9") + kEntry) << unsupported;
    // A missing or non-numeric version is classed with unknown versions, not as damage.
    QTest::newRow("version without a number") << encrypted(Header("") + kEntry) << unsupported;
    QTest::newRow("version not a number") << encrypted(Header("two") + kEntry) << unsupported;

    const qsizetype plainHeader = Header().size();
    QTest::newRow("truncated inside an entry") << good.left(38 + plainHeader + 12) << malformed;
    QTest::newRow("last entry lacks an info line") << encrypted(Header() + Entry("d", {"i1", "i2"}).replace("i2\r\n", ""))
                                                   << malformed;
    const auto withCount = [&](const QByteArray &count) {
        return encrypted(Header() + Entry("d", {"i1"}).replace("\r\n1\r\ni1", "\r\n" + count + "\r\ni1"));
    };
    QTest::newRow("count past the end") << withCount("5") << malformed;
    // Counts at or beyond the 32-bit range, and counts that are never reachable, are refused as
    // malformed.
    QTest::newRow("count 2^31 - 1") << withCount("2147483647") << malformed;
    QTest::newRow("count 2^31") << withCount("2147483648") << malformed;
    QTest::newRow("count of 20 digits") << withCount("99999999999999999999") << malformed;
    QTest::newRow("negative count") << withCount("-1") << malformed;
    QTest::newRow("count not a number") << withCount("one") << malformed;
    QTest::newRow("count with text after it") << withCount("1x") << malformed;
    QTest::newRow("empty count") << withCount("") << malformed;
    QTest::newRow("expiry day not a number") << encrypted(Header() + Entry("d").replace("\r\n-1\r\n", "\r\nsoon\r\n"))
                                             << malformed;
    QTest::newRow("fractional period") << encrypted(Header() + Entry("d").replace("\r\n3\r\n", "\r\n1.5\r\n"))
                                       << malformed;
    // The version check takes precedence: the zero byte does not hide an unsupported version.
    QTest::newRow("zero byte and an unknown version") << encrypted(Header("3.0") + kEntry + '\0' + kEntry)
                                                      << unsupported;
    // A zero byte inside the marker line makes the file malformed, while a changed marker means a
    // wrong password.
    QTest::newRow("zero byte inside the marker line") << encrypted(DatafileMarker().left(9) + '\0' + "rest")
                                                      << malformed;
    QTest::newRow("damaged version line") << encrypted(DatafileMarker() + "\r\nVersjon:2.5\r\n" + kEntry) << malformed;

    const QByteArray marker = DatafileMarker() + kCrLf;
    QTest::newRow("oldest: end of file inside a field") << encrypted(marker + "10\r\nabc") << malformed;
    // A length beyond what remains of the file is refused as malformed.
    QTest::newRow("oldest: length near 2^31") << encrypted(marker + "2147483648\r\nabc") << malformed;
    QTest::newRow("oldest: an entry cut off between fields")
        << encrypted(marker + OldestField("d") + OldestField("u") + OldestField("p") + OldestField("i")
                     + OldestField("e"))
        << malformed;
    QTest::newRow("oldest: an entry cut off in a length line")
        << encrypted(marker + OldestField("d") + OldestField("u") + "5") << malformed;
}

void TestDatafile::refusal()
{
    QFETCH(QByteArray, file);
    QFETCH(FileError::Kind, kind);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.dat"));
    WriteBytes(path, file);
    RecordingNotifier notifier;
    const DatafileSession::OpenResult opened = OpenDatafile(path, kPassword, Access::ReadWrite, &notifier);
    QVERIFY(!opened.session);
    // The session's status and the session-free Refusal must agree on why the file is refused.
    QCOMPARE(opened.status, StatusFor(kind));
    QCOMPARE(Refusal(file, kPassword), kind);

    // Each refusal sends exactly one note, and it is a warning.
    QCOMPARE(notifier.notes.size(), 1);
    if (kind == FileError::Kind::WrongPassword) {
        QCOMPARE(notifier.notes[0].caption, QStringLiteral("Password Error!"));
        QCOMPARE(notifier.notes[0].text, QStringLiteral("Specified password incorrect!\n\n"));
    } else {
        QCOMPARE(notifier.notes[0].caption, QStringLiteral("Erroneous data file."));
        QCOMPARE(notifier.notes[0].text,
                 QStringLiteral("Data file, \"") + path + QStringLiteral("\"was incorrect, no data will be displayed!"));
    }
    QCOMPARE(notifier.notes[0].kind, StoreNotifier::Kind::Warning);
    // A refused open changes neither the file nor the folder.
    QCOMPARE(ReadBytes(path), file);
    QCOMPARE(FileNames(dir.path()), QStringList{QStringLiteral("data.dat")});
}

void TestDatafile::unreadableFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing") << "absent.skx";
    QTest::newRow("a folder") << "folder.skx";
}

void TestDatafile::unreadableFile()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    // The folder exists for both rows, so the missing-file row also checks that opening creates
    // nothing.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.skx")));
    const QStringList before = FileNames(dir.path());
    RecordingNotifier notifier;
    const DatafileSession::OpenResult opened =
        OpenDatafile(dir.filePath(name), kPassword, Access::ReadWrite, &notifier);
    QVERIFY(!opened.session);
    QCOMPARE(opened.status, Status::Unavailable);
    // Both a missing path and a folder are reported as Unavailable, with an error that starts with
    // kReadFailed.
    QVERIFY2(opened.error.startsWith(FileError::kReadFailed), qPrintable(opened.error));
    QCOMPARE(FileNames(dir.path()), before);
}

QTEST_GUILESS_MAIN(TestDatafile)
#include "tst_Datafile.moc"
