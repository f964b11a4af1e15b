/*
 * Checks CheckOutputFile, which sorts a chosen output path into one of four classes: a new file,
 * an existing file, the datafile or its backup, or something that is not a regular file.
 * initTestCase builds one temporary folder of empty files, folders and symbolic links, plus a hard
 * link and a FIFO on Unix. Each check row passes one path in that folder, with data.skx as the
 * datafile. Every path that reaches the datafile or its .backup, by any spelling or link, must be
 * classed as the datafile.
 */
#include "ui/print/OutputFileCheck.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

class TestOutputFileCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QDir dir(m_dir.path());
        for (const char *name : {"data.skx", "data.skx.backup", "old.pdf"}) {
            QFile file(dir.filePath(QLatin1String(name)));
            // Opening for writing creates an empty file, and each QFile closes at the end of its
            // pass.
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QVERIFY(dir.mkdir(QStringLiteral("folder")));
        QVERIFY(dir.mkdir(QStringLiteral("sub")));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("data.skx")), dir.filePath(QStringLiteral("to-data.pdf"))));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("data.skx.backup")), dir.filePath(QStringLiteral("to-backup.pdf"))));
        // linked-folder points at the folder itself, so linked-folder/data.skx is the datafile
        // under another path.
        QVERIFY(QFile::link(dir.path(), dir.filePath(QStringLiteral("linked-folder"))));
        // The link's target is never created, which leaves the link dangling.
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone")), dir.filePath(QStringLiteral("dangling.pdf"))));
#ifdef Q_OS_UNIX
        // A hard link reaches the datafile's contents under another name, with no symbolic link to
        // resolve.
        QCOMPARE(::link(QFile::encodeName(dir.filePath(QStringLiteral("data.skx"))).constData(),
                        QFile::encodeName(dir.filePath(QStringLiteral("hard.pdf"))).constData()),
                 0);
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("fifo.pdf"))).constData(), 0600), 0);
#endif
    }

    void check_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<OutputFileCheck>("expected");

        QTest::newRow("new") << "new.pdf" << OutputFileCheck::NewFile;
        QTest::newRow("existing") << "old.pdf" << OutputFileCheck::ExistingFile;
        // A dangling link counts as an existing file, not a new one.
        QTest::newRow("dangling link") << "dangling.pdf" << OutputFileCheck::ExistingFile;
        QTest::newRow("the datafile") << "data.skx" << OutputFileCheck::Datafile;
        QTest::newRow("the datafile, spelled otherwise") << "sub/../data.skx" << OutputFileCheck::Datafile;
        QTest::newRow("the datafile through a linked folder") << "linked-folder/data.skx" << OutputFileCheck::Datafile;
        QTest::newRow("link to the datafile") << "to-data.pdf" << OutputFileCheck::Datafile;
        // The datafile's .backup companion is classed as the datafile too.
        QTest::newRow("the backup") << "data.skx.backup" << OutputFileCheck::Datafile;
        QTest::newRow("link to the backup") << "to-backup.pdf" << OutputFileCheck::Datafile;
        QTest::newRow("folder") << "folder" << OutputFileCheck::NotAFile;
#ifdef Q_OS_UNIX
        QTest::newRow("hard link to the datafile") << "hard.pdf" << OutputFileCheck::Datafile;
        QTest::newRow("fifo") << "fifo.pdf" << OutputFileCheck::NotAFile;
#endif
    }

    void check()
    {
        QFETCH(QString, name);
        QFETCH(OutputFileCheck, expected);
        const QDir dir(m_dir.path());
        QCOMPARE(CheckOutputFile(dir.filePath(name), dir.filePath(QStringLiteral("data.skx"))), expected);
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestOutputFileCheck)
#include "tst_OutputFileCheck.moc"
