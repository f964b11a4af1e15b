/*
 * Tests for FileDialogs: turning pipe-separated filter strings into Qt name filters, computing the
 * path a dialog starts on, the queue of canned answers that take the place of dialogs, and the
 * real QFileDialog when no answer is queued. The real-dialog tests call AnswerRealDialog before
 * ChooseFileName so its zero timer fires inside the dialog's modal loop, records what the dialog
 * shows, then accepts or rejects it. cleanup() resets the canned state after every test so a
 * leftover answer cannot reach the next test.
 */
#include "platform/FileDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using FileDialogs::Kind;
using FileDialogs::Request;

namespace {

// Pairs of description and pattern separated by |; the number at the end of a Request picks one
// pair, counting from 1.
const QString kDatafileFilter = QStringLiteral("Sekrova Data File (*.skx)|*.skx|All files (*.*)|*.*");

// What the real dialog showed, captured while it was open.
struct SeenDialog
{
    QString title;
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
    QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
    // Stored inverted from DontConfirmOverwrite, so true means the dialog itself would ask before
    // overwriting.
    bool confirmsOverwrite = true;
    QStringList nameFilters;
    QString selectedNameFilter;
    // Absolute path, compared with QDir::absolutePath of the temporary folder.
    QString directory;
};

// Reads the open dialog, then chooses `fileName` in it, or cancels it when `fileName` is empty.
void AnswerRealDialog(SeenDialog *seen, const QString &fileName)
{
    // ChooseFileName blocks until the dialog closes, so this zero-delay timer only runs once the
    // dialog's modal event loop is already going.
    QTimer::singleShot(0, [seen, fileName] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        // With no modal file dialog open, seen keeps its defaults and the test's later comparisons
        // fail.
        if (!dialog)
            return;
        *seen = {dialog->windowTitle(), dialog->acceptMode(), dialog->fileMode(),
                 !dialog->testOption(QFileDialog::DontConfirmOverwrite), dialog->nameFilters(),
                 dialog->selectedNameFilter(), dialog->directory().absolutePath()};
        if (fileName.isEmpty()) {
            dialog->reject();
        } else {
            dialog->selectFile(fileName);
            static_cast<QDialog *>(dialog)->accept(); // QFileDialog hides it; it checks the name
        }
    });
}

}

class TestFileDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { FileDialogs::Testing::Reset(); }

    void qtNameFilters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        // The pattern *.* becomes * in the Qt filter.
        QTest::newRow("datafile filter") << kDatafileFilter
                                         << QStringList{QStringLiteral("Sekrova Data File (*.skx)"),
                                                        QStringLiteral("All files (*)")};
        QTest::newRow("description without patterns")
            << QStringLiteral("Text files|*.txt") << QStringList{QStringLiteral("Text files (*.txt)")};
        // The description keeps its own parentheses; the patterns, split at semicolons and
        // trimmed, are appended separated by spaces.
        QTest::newRow("several patterns") << QStringLiteral("Images (*.png;*.jpg)|*.png; *.jpg")
                                          << QStringList{QStringLiteral("Images (*.png;*.jpg) (*.png *.jpg)")};
        QTest::newRow("unpaired description dropped") << QStringLiteral("Text|*.txt|Other")
                                                      << QStringList{QStringLiteral("Text (*.txt)")};
        // None has an empty pattern field, so only the Text pair survives.
        QTest::newRow("empty patterns skipped") << QStringLiteral("None||Text|*.txt")
                                                << QStringList{QStringLiteral("Text (*.txt)")};
        // An empty description leaves only the parenthesised patterns.
        QTest::newRow("empty description") << QStringLiteral("|*.skx") << QStringList{QStringLiteral("(*.skx)")};
        QTest::newRow("empty") << QString() << QStringList();
    }

    void qtNameFilters()
    {
        QFETCH(QString, filter);
        QTEST(FileDialogs::QtNameFilters(filter), "expected");
    }

    void initialPath_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("expected");
        // The name is joined onto the folder unless it is already absolute; with no folder, a bare
        // name stays relative.
        QTest::newRow("name in folder") << QStringLiteral("/home/a") << QStringLiteral("Sekrova_V25.skx")
                                        << QStringLiteral("/home/a/Sekrova_V25.skx");
        QTest::newRow("full path") << QString() << QStringLiteral("/home/a/PwdDatabase.skx")
                                   << QStringLiteral("/home/a/PwdDatabase.skx");
        QTest::newRow("full path ignores folder") << QStringLiteral("/tmp") << QStringLiteral("/home/a/b.skx")
                                                  << QStringLiteral("/home/a/b.skx");
        QTest::newRow("no folder") << QString() << QStringLiteral("b.skx") << QStringLiteral("b.skx");
    }

    void initialPath()
    {
        QFETCH(QString, folder);
        QFETCH(QString, fileName);
        QTEST(FileDialogs::InitialPath(folder, fileName), "expected");
    }

    void queuedAnswersRecordTheRequest()
    {
        // Answers are used in queue order, one per ChooseFileName call; the empty answer acts as a
        // cancelled dialog.
        FileDialogs::Testing::QueueAnswer(QStringLiteral("/home/a/new.skx"));
        FileDialogs::Testing::QueueAnswer(QString());

        const Request newFile{QStringLiteral("Specify new datafile to be used."), QStringLiteral("/home/a"),
                              QStringLiteral("Sekrova_V25.skx"), kDatafileFilter, 1};
        const Request open{QStringLiteral("Specify datafile to be used."), QStringLiteral("/home/a"), QString(),
                           kDatafileFilter, 1};
        QCOMPARE(FileDialogs::ChooseFileName(Kind::Save, newFile), QStringLiteral("/home/a/new.skx"));
        QCOMPARE(FileDialogs::ChooseFileName(Kind::Open, open), QString());

        // Every call is recorded with its kind and full request, in call order, the cancelled one
        // included.
        const QList<FileDialogs::Testing::ShownDialog> expected = {{Kind::Save, newFile}, {Kind::Open, open}};
        QCOMPARE(FileDialogs::Testing::Shown(), expected);
        QCOMPARE(FileDialogs::Testing::PendingAnswers(), 0);

        FileDialogs::Testing::QueueAnswer(QStringLiteral("x"));
        // Reset drops both the unused answer and the record of shown dialogs.
        FileDialogs::Testing::Reset();
        QCOMPARE(FileDialogs::Testing::PendingAnswers(), 0);
        QVERIFY(FileDialogs::Testing::Shown().isEmpty());
    }

    void realOpenDialog()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The open dialog accepts only existing files, so the file must exist before it is chosen.
        const QString existing = dir.filePath(QStringLiteral("PwdDatabase.skx"));
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        SeenDialog seen;
        AnswerRealDialog(&seen, existing);
        // Filter index 2 selects the second pair, which shows below as All files (*).
        const QString chosen = FileDialogs::ChooseFileName(
            Kind::Open, {QStringLiteral("Specify datafile to be used."), dir.path(), QString(), kDatafileFilter, 2});

        QCOMPARE(chosen, existing);
        QCOMPARE(seen.title, QStringLiteral("Specify datafile to be used."));
        QCOMPARE(seen.acceptMode, QFileDialog::AcceptOpen);
        QCOMPARE(seen.fileMode, QFileDialog::ExistingFile);
        QCOMPARE(seen.nameFilters, FileDialogs::QtNameFilters(kDatafileFilter));
        QCOMPARE(seen.selectedNameFilter, QStringLiteral("All files (*)"));
        QCOMPARE(seen.directory, QDir(dir.path()).absolutePath());
        // A real dialog adds nothing to the record of shown dialogs.
        QVERIFY(FileDialogs::Testing::Shown().isEmpty());
    }

    void realSaveDialogLeavesOverwriteQuestionToCaller()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());

        SeenDialog seen;
        // An empty name makes AnswerRealDialog cancel, so nothing is chosen.
        AnswerRealDialog(&seen, QString());
        const QString chosen = FileDialogs::ChooseFileName(
            Kind::Save, {QStringLiteral("Specify new datafile to be used."), dir.path(),
                         QStringLiteral("Sekrova_V25.skx"), kDatafileFilter, 1});

        QCOMPARE(chosen, QString());
        QCOMPARE(seen.acceptMode, QFileDialog::AcceptSave);
        QCOMPARE(seen.fileMode, QFileDialog::AnyFile);
        // The dialog must not ask about overwriting itself; that question is left to the caller.
        QVERIFY(!seen.confirmsOverwrite);
        QCOMPARE(seen.selectedNameFilter, QStringLiteral("Sekrova Data File (*.skx)"));
        QCOMPARE(seen.directory, QDir(dir.path()).absolutePath());
    }
};

QTEST_MAIN(TestFileDialogs)
#include "tst_FileDialogs.moc"
