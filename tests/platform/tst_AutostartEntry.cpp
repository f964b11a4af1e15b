/*
 * Tests for AutostartEntry, which writes a desktop-entry launcher into an autostart folder and
 * removes it, and for DesktopExecArgument, which turns a program path into its Exec value. Each
 * test works in its own QTemporaryDir. The one test that uses the default folder only reads its
 * path under a temporarily changed XDG_CONFIG_HOME and writes nothing.
 */
#include "platform/AutostartEntry.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class TestAutostartEntry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void createWritesTheEntryAndItsFolder()
    {
        QTemporaryDir home;
        const AutostartEntry entry(home.path() + QStringLiteral("/config/autostart"),
                                   QStringLiteral("/opt/sekrova/bin/sekrova"));
        // The file name is fixed; only the folder comes from the constructor.
        QCOMPARE(entry.FilePath(), home.path() + QStringLiteral("/config/autostart/Sekrova.desktop"));
        QVERIFY(!entry.Exists());

        // The two folder levels below the temporary home do not exist yet, so Create must make
        // them.
        QVERIFY(entry.Create());
        QVERIFY(entry.Exists());
        QFile file(entry.FilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Exact bytes: the Exec value is the quoted path, and every line ends with a newline.
        QCOMPARE(file.readAll(), QByteArray("[Desktop Entry]\n"
                                            "Type=Application\n"
                                            "Name=Sekrova\n"
                                            "Comment=Link to Sekrova\n"
                                            "Exec=\"/opt/sekrova/bin/sekrova\"\n"
                                            "Terminal=false\n"));
    }

    void createReplacesAnExistingEntry()
    {
        QTemporaryDir folder;
        QFile old(folder.filePath(QStringLiteral("Sekrova.desktop")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        // An older entry with different contents; Create must replace the whole file rather than
        // keep parts of it.
        old.write("[Desktop Entry]\nExec=/old/place/sekrova --something-long-that-must-go\n");
        old.close();

        const AutostartEntry entry(folder.path(), QStringLiteral("/new/sekrova"));
        QVERIFY(entry.Create());
        QFile file(entry.FilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(text.contains("Exec=\"/new/sekrova\"\n"));
        QVERIFY(!text.contains("/old/place"));
    }

    void removeDeletesTheEntryAndToleratesAMissingOne()
    {
        QTemporaryDir folder;
        const AutostartEntry entry(folder.path(), QStringLiteral("/usr/bin/sekrova"));
        // Removing an entry that is not there counts as success.
        QVERIFY(entry.Remove());
        QVERIFY(entry.Create());
        QVERIFY(entry.Remove());
        QVERIFY(!QFileInfo::exists(entry.FilePath()));
        QVERIFY(!entry.Exists());
    }

    void createFailsWhereTheFolderCannotBeMade()
    {
        QTemporaryDir folder;
        // A plain file under the folder's name makes creating that folder impossible.
        QFile blocker(folder.filePath(QStringLiteral("autostart")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        const AutostartEntry entry(blocker.fileName(), QStringLiteral("/usr/bin/sekrova"));
        QVERIFY(!entry.Create());
        QVERIFY(!entry.Exists());
        // An empty folder path fails as well.
        QVERIFY(!AutostartEntry(QString(), QStringLiteral("/usr/bin/sekrova")).Create());
    }

    void userFolderFollowsXdgConfigHome()
    {
        QTemporaryDir config;
        const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        const QString path = AutostartEntry().FilePath();
        // Restored before the comparison, so a failing QCOMPARE, which returns at once, cannot
        // leave the variable changed.
        qputenv("XDG_CONFIG_HOME", saved);
        QCOMPARE(path, config.path() + QStringLiteral("/autostart/Sekrova.desktop"));
    }

    void execArgumentIsQuotedAndEscaped_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << QStringLiteral("/usr/bin/sekrova") << QStringLiteral("\"/usr/bin/sekrova\"");
        QTest::newRow("spaces") << QStringLiteral("/home/a b/sekrova")
                                << QStringLiteral("\"/home/a b/sekrova\"");
        // The expected values are C++ literals: in the value itself, the quote is preceded by two
        // backslashes.
        QTest::newRow("quote") << QStringLiteral("/x\"y/s") << QStringLiteral("\"/x\\\\\"y/s\"");
        QTest::newRow("dollar and backtick") << QStringLiteral("/$HOME/`id`")
                                             << QStringLiteral("\"/\\\\$HOME/\\\\`id\\\\`\"");
        // One backslash in the path becomes four in the value.
        QTest::newRow("backslash") << QStringLiteral("/a\\b") << QStringLiteral("\"/a\\\\\\\\b\"");
        // A percent sign is doubled so it cannot be read as a field code.
        QTest::newRow("field code") << QStringLiteral("/100%f/s") << QStringLiteral("\"/100%%f/s\"");
        // A newline becomes the two characters backslash and n.
        QTest::newRow("newline") << QStringLiteral("/a\nb") << QStringLiteral("\"/a\\nb\"");
        // Non-ASCII characters pass through unchanged.
        QTest::newRow("non-ASCII") << QStringLiteral("/home/j\u00F6rg/sekrova")
                                   << QStringLiteral("\"/home/j\u00F6rg/sekrova\"");
    }

    void execArgumentIsQuotedAndEscaped()
    {
        QFETCH(QString, program);
        QFETCH(QString, exec);
        QCOMPARE(DesktopExecArgument(program), exec);
    }
};

QTEST_GUILESS_MAIN(TestAutostartEntry)
#include "tst_AutostartEntry.moc"
