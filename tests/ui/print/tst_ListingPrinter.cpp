/*
 * Prints password entries to PDF files with ListingPrinter, then reads them back with the
 * pdftotext tool, whose path the build supplies. The checks cover page count, page titles and
 * column alignment. Other tests cover an output path that cannot be written, replacing an existing
 * file, the page setup dialog and the suggested output name. initTestCase skips every test when
 * pdftotext cannot be run, and the PDFs go into one temporary folder kept for the whole run.
 */
#include "store/DatafileSession.h"
#include "store/KeyMaterial.h"
#include "store/PasswordDataHolder.h"
#include "ui/print/ListingPrinter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>


namespace {

// The fixture folder comes from the build, so this path appears exactly as written in each page
// title checked below.
const QString kBigDatafile = QStringLiteral(SEKROVA_FIXTURES_DIR "/big.dat");

// The text of a PDF, laid out as printed, or an empty text when it cannot be read.
QString PdfText(const QString &pdfPath)
{
    QProcess process;
    // -layout keeps text in its printed columns, which the offset comparisons below rely on; "-"
    // sends the text to standard output.
    process.start(QStringLiteral(SEKROVA_PDFTOTEXT), {QStringLiteral("-layout"), pdfPath, QStringLiteral("-")});
    // A run that exceeds 30 seconds or exits with an error gives an empty text, so the checks fail
    // instead of hanging.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Each page's text; pdftotext ends a page with a form feed.
QStringList PdfPages(const QString &pdfPath)
{
    QStringList pages = PdfText(pdfPath).split(QLatin1Char('\f'));
    // A final form feed leaves an empty piece after it, and that piece is dropped. An empty text
    // gives no pages at all, because its single empty piece is dropped too.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

}

class TestListingPrinter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void printsTheDatafileToPdfOverPages();
    void printsAnEmptyDatafileAsHeaderOnly();
    void printsLinesWiderThanThePage();
    void reportsAnOutputFileThatCannotBeWritten();
    void replacesAnExistingFileWhole();
    void setupChangesThePageOfLaterRuns_data();
    void setupChangesThePageOfLaterRuns();
    void suggestsAPdfBesideTheDatafile();

private:
    // One folder is shared by all tests, so each test writes its PDF under its own name.
    QTemporaryDir m_dir;
};

void TestListingPrinter::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // QSKIP in initTestCase skips the whole test class, not only this function.
    if (!QFileInfo(QStringLiteral(SEKROVA_PDFTOTEXT)).isExecutable())
        QSKIP("pdftotext (poppler-utils) is needed to read the printed listing back");
}

void TestListingPrinter::printsTheDatafileToPdfOverPages()
{
    // The datafile is opened read-only, since the test only reads its entries.
    const auto session = DatafileSession::Open(kBigDatafile, KeyMaterial::ForLegacyPassword("chunky-bacon"),
                                               DatafileSession::Access::ReadOnly)
                             .session;
    QVERIFY(session);
    const PasswordDataHolder &holder = session->Entries();
    // An empty printer name means output has to go to a file, which NeedsOutputFile must report.
    ListingPrinter printer{QString()};
    QVERIFY(printer.NeedsOutputFile());

    const QString pdf = m_dir.filePath(QStringLiteral("big.pdf"));
    QString error;
    QVERIFY2(printer.Print(holder, PrintColumnSettings{}, kBigDatafile, pdf, &error), qPrintable(error));
    QVERIFY(error.isEmpty());

    const QStringList pages = PdfPages(pdf);
    // The fixture holds enough entries to fill the first page and spill onto a second.
    QCOMPARE(pages.size(), 2);
    const QString title = QStringLiteral("Datafile: ") + kBigDatafile;
    QVERIFY2(pages.at(0).contains(title + QStringLiteral(", page #1")), qPrintable(pages.at(0)));
    QVERIFY(pages.at(1).contains(title + QStringLiteral(", page #2")));

    // Header row and rows keep their columns; the info's second line sits under the info column.
    const QStringList firstLines = pages.at(0).split(QLatin1Char('\n'));
    const auto lineWith = [&firstLines](const QString &text) {
        for (const QString &line : firstLines) {
            if (line.contains(text))
                return line;
        }
        return QString();
    };
    const QString header = lineWith(QStringLiteral("Description:"));
    const QString row = lineWith(QStringLiteral("Account 00"));
    const QString continuation = lineWith(QStringLiteral("Note 0:"));
    QVERIFY(header.contains(QStringLiteral("User name:")));
    QVERIFY(row.contains(QStringLiteral("user00")) && row.contains(QStringLiteral("pw-00000")));
    // Equal offsets in the laid-out text show that each value starts exactly where its header
    // starts.
    QCOMPARE(row.indexOf(QStringLiteral("user00")), header.indexOf(QStringLiteral("User name:")));
    QCOMPARE(row.indexOf(QStringLiteral("pw-00000")), header.indexOf(QStringLiteral("Password:")));
    QCOMPARE(row.indexOf(QStringLiteral("http://site00")), header.indexOf(QStringLiteral("Info:")));
    QCOMPARE(continuation.indexOf(QStringLiteral("Note 0:")), header.indexOf(QStringLiteral("Info:")));

    // Every entry is printed once, the last on the second page.
    const QString all = pages.join(QString());
    for (int i = 0; i < holder.GetCount(); ++i)
        QCOMPARE(all.count(QStringLiteral("Account %1 ").arg(i, 2, 10, QLatin1Char('0'))), 1);
    QVERIFY(pages.at(1).contains(QStringLiteral("Account 44")));
    // The header row is printed on the first page only; later pages carry just the page title.
    QVERIFY(!pages.at(1).contains(QStringLiteral("Description:")));
}

void TestListingPrinter::printsAnEmptyDatafileAsHeaderOnly()
{
    const PasswordDataHolder holder;
    ListingPrinter printer{QString()};
    const QString pdf = m_dir.filePath(QStringLiteral("empty.pdf"));
    QString error;
    QVERIFY2(printer.Print(holder, PrintColumnSettings{}, QStringLiteral("/tmp/empty.skx"), pdf, &error),
             qPrintable(error));

    const QStringList pages = PdfPages(pdf);
    QCOMPARE(pages.size(), 1);
    // The title uses the datafile path exactly as given, even though no file exists there.
    QVERIFY(pages.at(0).contains(QStringLiteral("Datafile: /tmp/empty.skx, page #1")));
    QVERIFY(pages.at(0).contains(QStringLiteral("Description:")));
}

void TestListingPrinter::printsLinesWiderThanThePage()
{
    PasswordDataHolder holder;
    // A 4000-character description and info line are far wider than a page; printing them only has
    // to succeed.
    holder.Add(PasswordData(QByteArray(4000, 'd'), QByteArray("user"), QByteArray("pw"),
                            QByteArray("Modified: x"), PasswordData::kNoExpiryDate, false, 3,
                            QList<QByteArray>{QByteArray(4000, 'i')}));
    ListingPrinter printer{QString()};
    QString error;
    QVERIFY2(printer.Print(holder, PrintColumnSettings{}, QStringLiteral("wide.skx"),
                           m_dir.filePath(QStringLiteral("wide.pdf")), &error),
             qPrintable(error));
}

void TestListingPrinter::reportsAnOutputFileThatCannotBeWritten()
{
    const PasswordDataHolder holder;
    ListingPrinter printer{QString()};
    // The folder does not exist, so the file cannot be created.
    const QString pdf = m_dir.filePath(QStringLiteral("no-such-folder/listing.pdf"));
    QString error;
    QVERIFY(!printer.Print(holder, PrintColumnSettings{}, QStringLiteral("x.skx"), pdf, &error));
    // The message names the path with native separators and includes the system's reason.
    QVERIFY2(error.contains(QDir::toNativeSeparators(pdf)), qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("No such file or directory")), qPrintable(error));
    // A failed run leaves no partial file behind.
    QVERIFY(!QFileInfo::exists(pdf));
}

void TestListingPrinter::replacesAnExistingFileWhole()
{
    // This test uses a folder of its own, so the file listing at the end sees only this test's
    // work.
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("listing.pdf"));
    QFile old(pdf);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // The old file is 100000 bytes of filler, so any of it left behind would spoil the new PDF's
    // text.
    old.write(QByteArray(100000, 'x'));
    old.close();
    // The old file is made readable by group and others, to see whether the new file takes those
    // bits.
    QVERIFY(old.setPermissions(old.permissions() | QFileDevice::ReadGroup | QFileDevice::ReadOther));

    ListingPrinter printer{QString()};
    QString error;
    QVERIFY2(printer.Print(PasswordDataHolder(), PrintColumnSettings{}, QStringLiteral("x.skx"), pdf, &error),
             qPrintable(error));

    QVERIFY(PdfText(pdf).contains(QStringLiteral("Datafile: x.skx, page #1")));
    // The new file has neither read bit, so it does not inherit the old file's permissions.
    QCOMPARE(QFileInfo(pdf).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
             QFileDevice::Permissions());
    // Nothing of the work is left beside it.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("listing.pdf")});
}

void TestListingPrinter::setupChangesThePageOfLaterRuns_data()
{
    QTest::addColumn<QString>("systemPrinter");
    QTest::newRow("no system printer") << QString();
    // A page setup, never a print dialog whose button prints nothing.
    QTest::newRow("a system printer") << QStringLiteral("Office printer");
}

void TestListingPrinter::setupChangesThePageOfLaterRuns()
{
    QFETCH(QString, systemPrinter);
    ListingPrinter printer{systemPrinter};
    // A new printer starts in landscape.
    QCOMPARE(printer.Printer().pageLayout().orientation(), QPageLayout::Landscape);

    QString shown;
    QString title;
    // This runs once Setup has opened its modal dialog: it records the dialog's class and title,
    // picks portrait and accepts. With no modal widget it does nothing, so the checks on class and
    // title fail.
    QTimer::singleShot(0, this, [&shown, &title] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        shown = QString::fromLatin1(dialog->metaObject()->className());
        title = dialog->windowTitle();
        if (auto *portrait = dialog->findChild<QRadioButton *>(QStringLiteral("portrait")))
            portrait->click();
        qobject_cast<QDialog *>(dialog)->accept();
    });
    QVERIFY(printer.Setup(nullptr));
    QCOMPARE(shown, QStringLiteral("QPageSetupDialog"));
    QCOMPARE(title, QStringLiteral("Printer setup"));
    // The portrait choice made in the dialog stays on the printer for later runs.
    QCOMPARE(printer.Printer().pageLayout().orientation(), QPageLayout::Portrait);
}

void TestListingPrinter::suggestsAPdfBesideTheDatafile()
{
    // Only the suffix changes: the .skx datafile gets a .pdf of the same name in the same folder.
    QCOMPARE(ListingPrinter::SuggestedOutputFile(QStringLiteral("/home/jane/PwdDatabase.skx")),
             QStringLiteral("/home/jane/PwdDatabase.pdf"));
}

QTEST_MAIN(TestListingPrinter)
#include "tst_ListingPrinter.moc"
